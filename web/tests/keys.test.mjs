// The keyboard: every key the program knows, typed at a reply and at the single-key screens,
// gives the same screens, bells and end as the same key on the terminal.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { launchBrowser } from './browser.mjs';
import {
  consoleState, openConsole, pressKey, typeAndCompare, waitForPresentations,
} from './harness.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

const toQuestion1 = [' ', ' '];  // with /C: splash, introduction

const cases = [
  ['cursor moves, erasing and insert mode',
    [...'abcdef', 'Home', 'Delete', 'End', 'Backspace', 'ArrowLeft', 'ArrowLeft', 'Insert', ...'XY',
      'Insert', 'Z', 'Control+ArrowLeft', 'Control+ArrowRight', 'Home', 'Control+End', 'Tab', 'q',
      'Escape', 'y', 'Enter']],
  ['word moves over several words',
    [...'n  ab cd', 'Control+ArrowLeft', 'Control+ArrowLeft', 'Control+ArrowLeft', 'Delete',
      'Control+ArrowRight', 'Control+ArrowRight', 'x', 'Home', 'Control+End', 'n', 'Enter']],
  ['keys without a character do nothing or beep',
    ['F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12', 'ArrowUp',
      'ArrowDown', 'PageUp', 'PageDown', 'Shift+Tab', 'Control+Home', 'y', 'Enter']],
  ['characters of code page 437 and beyond it',
    ['é', 'Ω', 'β', '½', '€', '☺', 'Backspace', 'Escape', 'd', 'Enter']],
  ['a comma asks for the reply again', ['y', ',', 'n', 'Enter', '"', 'n', '"', 'Enter']],
  ['Ctrl-C while a reply is typed ends the program', ['y', 'Control+c', 'Control+c']],
  ['Ctrl+Pause while a reply is typed ends the program', ['n', 'Control+Pause', 'x']],
  ['Cancel (Ctrl+Break) while a reply is typed ends the program', ['Cancel', 'Enter']],
  ['Ctrl-\\ while a reply is typed ends the program', ['Control+Backslash', ' ']],
];

test('keys at a reply', async (t) => {
  for (const [name, keys] of cases) {
    await t.test(name, async () => {
      const { page, context } = await openConsole(browser, '?/C');
      await typeAndCompare(page, '/C', [...toQuestion1, ...keys]);
      await context.close();
    });
  }
});

test('keys at the single-key screens', async (t) => {
  const singleKeyCases = [
    // Break is no key where a single key is awaited; Ctrl-C is one.
    ['break keys are no keys', ['Control+Pause', 'Cancel', 'Control+Backslash', 'n', 'Cancel',
      'Control+c', 'F10', 'e', 'Enter', 'Control+Pause', 'Escape']],
    ['keys without a character are keys', ['y', 'ArrowDown', 'Insert', 'e', 'Enter', 'F1']],
    ['R or r restarts', ['y', 'é', 'Tab', 'e', 'Enter', 'R', 'e', 'Enter', 'Backspace']],
  ];
  for (const [name, keys] of singleKeyCases) {
    await t.test(name, async () => {
      const { page, context } = await openConsole(browser);
      await typeAndCompare(page, '', keys);
      await context.close();
    });
  }
});

test('the program keeps its keys from the browser and leaves the browser its own', async () => {
  const { page, context } = await openConsole(browser, '?/C');
  await page.evaluate(() => {
    window.keyFates = [];
    window.addEventListener('keydown', (event) => window.keyFates.push(event.defaultPrevented));
  });
  // key, taken by the program
  const keys = [
    [' ', true], [' ', true], ['Tab', true], ['Backspace', true], ['F1', true], ['F5', true],
    ['Control+c', true], ['Alt+ArrowLeft', false], ['Control+r', false], ['Control+Shift+I', false],
    ['Shift', false], ['Meta+a', false], ['Control+ArrowLeft', true],
  ];
  for (const [key] of keys) await pressKey(page, key);
  const taken = keys.filter(([, program]) => program).length;
  await waitForPresentations(page, 1 + taken);
  const fates = await page.evaluate(() => window.keyFates);
  // Modifiers held for a key fire key events of their own, left to the browser.
  const modifierEvents = (key) => key.split('+').length - 1;
  const expected = keys.flatMap(([key, program]) =>
    [...Array(modifierEvents(key)).fill(false), program]);
  assert.deepEqual(fates, expected);
  assert.equal((await consoleState(page)).presentations, 1 + taken, 'only the taken keys arrived');
  await context.close();
});
