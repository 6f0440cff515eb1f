// The page side of the browser console: draws the 80x25 cells on the canvas, keeps the hidden
// text copy of the screen, takes keys from the document, sounds the bell and hands keys to the
// program, which waits for them through Asyncify (browser_device.cpp).
//
// window.mirelthaConsole is a read-only view of the console for tests and measurements: the
// number of presentations and bell tones so far, the cursor and border as last presented, the
// blink phase, and the end of the program.

var mirelthaPage = (function () {
  'use strict';

  var ROWS = 25;
  var COLUMNS = 80;
  var BLINK_INTERVAL_MS = 267;  // a text-mode blink: about 1.9 times a second

  // The text-mode palette, colours 0 to 15.
  var PALETTE = [
    '#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
    '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff',
  ];

  // Key codes as browser_device.h reads them.
  var NO_KEY = -1;
  var SCAN_KEY_BASE = 0x110000;
  var BREAK_KEY = 0x120000;
  var UNMAPPED_KEY = SCAN_KEY_BASE;

  var CONTROL_KEYS = new Map([['Enter', 13], ['Backspace', 8], ['Tab', 9], ['Escape', 27]]);
  // PC scan codes of the keys without a character.
  var SCAN_CODES = new Map([
    ['F1', 59], ['F2', 60], ['F3', 61], ['F4', 62], ['F5', 63], ['F6', 64], ['F7', 65],
    ['F8', 66], ['F9', 67], ['F10', 68], ['F11', 133], ['F12', 134],
    ['Home', 71], ['ArrowUp', 72], ['PageUp', 73], ['ArrowLeft', 75], ['ArrowRight', 77],
    ['End', 79], ['ArrowDown', 80], ['PageDown', 81], ['Insert', 82], ['Delete', 83],
  ]);
  var CTRL_SCAN_CODES = new Map([['ArrowLeft', 115], ['ArrowRight', 116], ['End', 117], ['Home', 119]]);

  // Line-drawing glyphs 0xB3 to 0xDA as the weight of their arms up, down, left and right
  // (0 none, 1 single, 2 double). They are drawn as lines so that they join whatever the font.
  var BOX_ARMS = [
    '1100', '1110', '1120', '2210', '0210', '0120', '2220', '2200', '0220', '2020', '2010',
    '1020', '0110', '1001', '1011', '0111', '1101', '0011', '1111', '1102', '2201', '2002',
    '0202', '2022', '0222', '2202', '0022', '2222', '1022', '2011', '0122', '0211', '2001',
    '1002', '0102', '0201', '2211', '1122', '1010', '0101',
  ];
  var FONT_FAMILY =
    '"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", Consolas, Menlo, "Courier New", monospace';

  var view = {
    presentations: 0,
    beeps: 0,
    cursor: { row: 1, column: 1, visible: false },
    insertCursor: false,
    border: 0,
    blinkOn: true,
    presentedAt: 0,
    ended: false,
    status: null,
  };
  window.mirelthaConsole = view;

  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', { alpha: false });
  var frame = document.getElementById('frame');
  var screenText = document.getElementById('screen-text');
  var touchKeys = document.getElementById('touch-keys');
  var endedNote = document.getElementById('ended');
  var reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');

  var glyphs = [];                                // code page 437 byte -> its Unicode text
  var cells = new Uint8Array(ROWS * COLUMNS * 3);  // glyph, foreground 0-31, background 0-7
  var drawn = null;                               // what the canvas shows; null: nothing yet
  var hasScreen = false;
  var cursor = { row: 0, column: 0, visible: false, insert: false };  // counted from 0
  var cellWidth = 8;
  var cellHeight = 16;
  var lineWidth = 1;
  var lineGap = 2;
  var blinkTimer = null;

  var keys = [];
  var keyWaiter = null;
  var keyTyped = false;
  var audio = null;
  var toneFreeAt = 0;

  function mix(foreground, background, share) {
    var a = parseInt(foreground.slice(1), 16);
    var b = parseInt(background.slice(1), 16);
    var out = 0;
    for (var shift = 0; shift <= 16; shift += 8) {
      var value = Math.round(((a >> shift) & 255) * share + ((b >> shift) & 255) * (1 - share));
      out |= value << shift;
    }
    return '#' + out.toString(16).padStart(6, '0');
  }

  // Where one stroke of an arm ends, as the offset from the centre line of the stroke across it
  // that it runs into; direction is -1 for the up and left arms, 1 for down and right.
  function strokeEnd(weight, offset, direction, lowSide, highSide) {
    var near = direction * lineGap;
    if (weight === 1) {
      if (lowSide === 2 && highSide === 2) return near;  // stops at a double line running through
      if (lowSide === 2 || highSide === 2) return -near;  // reaches the far side of a corner
      return 0;
    }
    var same = offset < 0 ? lowSide : highSide;
    var other = offset < 0 ? highSide : lowSide;
    if (same === 2) return near;    // the inner stroke of a corner turns early
    if (other === 2) return -near;  // the outer one goes round it
    return 0;
  }

  function strokeOffsets(weight) {
    if (weight === 1) return [0];
    if (weight === 2) return [-lineGap, lineGap];
    return [];
  }

  function drawBox(arms, x, y) {
    var up = +arms[0], down = +arms[1], left = +arms[2], right = +arms[3];
    var centreX = x + Math.floor((cellWidth - lineWidth) / 2);
    var centreY = y + Math.floor((cellHeight - lineWidth) / 2);
    strokeOffsets(up).forEach(function (offset) {
      var end = centreY + strokeEnd(up, offset, -1, left, right) + lineWidth;
      context.fillRect(centreX + offset, y, lineWidth, end - y);
    });
    strokeOffsets(down).forEach(function (offset) {
      var start = centreY + strokeEnd(down, offset, 1, left, right);
      context.fillRect(centreX + offset, start, lineWidth, y + cellHeight - start);
    });
    strokeOffsets(left).forEach(function (offset) {
      var end = centreX + strokeEnd(left, offset, -1, up, down) + lineWidth;
      context.fillRect(x, centreY + offset, end - x, lineWidth);
    });
    strokeOffsets(right).forEach(function (offset) {
      var start = centreX + strokeEnd(right, offset, 1, up, down);
      context.fillRect(start, centreY + offset, x + cellWidth - start, lineWidth);
    });
  }

  function drawGlyph(glyph, x, y, foreground, background) {
    context.fillStyle = foreground;
    if (glyph >= 0xb3 && glyph <= 0xda) {
      drawBox(BOX_ARMS[glyph - 0xb3], x, y);
      return;
    }
    var halfWidth = Math.round(cellWidth / 2);
    var halfHeight = Math.round(cellHeight / 2);
    switch (glyph) {
      case 0x00: case 0x20: case 0xff:
        return;
      case 0xb0: case 0xb1: case 0xb2:  // shades: a quarter, a half, three quarters
        context.fillStyle = mix(foreground, background, (glyph - 0xaf) / 4);
        context.fillRect(x, y, cellWidth, cellHeight);
        return;
      case 0xdb:
        context.fillRect(x, y, cellWidth, cellHeight);
        return;
      case 0xdc:
        context.fillRect(x, y + halfHeight, cellWidth, cellHeight - halfHeight);
        return;
      case 0xdd:
        context.fillRect(x, y, halfWidth, cellHeight);
        return;
      case 0xde:
        context.fillRect(x + halfWidth, y, cellWidth - halfWidth, cellHeight);
        return;
      case 0xdf:
        context.fillRect(x, y, cellWidth, halfHeight);
        return;
      default:
        context.fillText(glyphs[glyph] || '?', x + cellWidth / 2, y + cellHeight / 2, cellWidth);
    }
  }

  function blinkShows() {
    return view.blinkOn || reducedMotion.matches;
  }

  function drawCell(row, column) {
    var at = (row * COLUMNS + column) * 3;
    var glyph = cells[at];
    var foreground = cells[at + 1];
    var background = PALETTE[cells[at + 2] & 7];
    var ink = PALETTE[foreground & 15];
    var x = column * cellWidth;
    var y = row * cellHeight;
    context.fillStyle = background;
    context.fillRect(x, y, cellWidth, cellHeight);
    if (foreground < 16 || blinkShows()) drawGlyph(glyph, x, y, ink, background);
    if (cursor.visible && row === cursor.row && column === cursor.column && blinkShows()) {
      // An underline cursor in the cell's own colour, as text mode draws it; in insert mode the
      // lower half of the cell, so that the two modes look different.
      var bottom = Math.round(cellHeight / 16);
      var height = cursor.insert ? Math.round(cellHeight / 2) - bottom
                                 : Math.max(lineWidth, Math.round(cellHeight / 8));
      context.fillStyle = ink;
      context.fillRect(x, y + cellHeight - height - bottom, cellWidth, height);
      if (cursor.insert && foreground < 16) {
        // The glyph stays readable through the block: drawn again inside it in the background.
        context.save();
        context.beginPath();
        context.rect(x, y + cellHeight - height - bottom, cellWidth, height);
        context.clip();
        drawGlyph(glyph, x, y, background, ink);
        context.restore();
      }
    }
    if (drawn) drawn.set(cells.subarray(at, at + 3), at);
  }

  function drawChanged(all) {
    if (!drawn) drawn = new Uint8Array(cells.length);
    for (var row = 0; row < ROWS; ++row) {
      for (var column = 0; column < COLUMNS; ++column) {
        var at = (row * COLUMNS + column) * 3;
        if (all || drawn[at] !== cells[at] || drawn[at + 1] !== cells[at + 1] ||
            drawn[at + 2] !== cells[at + 2]) {
          drawCell(row, column);
        }
      }
    }
  }

  function drawBlinking() {
    for (var row = 0; row < ROWS; ++row) {
      for (var column = 0; column < COLUMNS; ++column) {
        var cursorHere = cursor.visible && row === cursor.row && column === cursor.column;
        if (cells[(row * COLUMNS + column) * 3 + 1] >= 16 || cursorHere) drawCell(row, column);
      }
    }
  }

  function somethingBlinks() {
    if (cursor.visible) return true;
    for (var at = 1; at < cells.length; at += 3) {
      if (cells[at] >= 16) return true;
    }
    return false;
  }

  // The blink timer runs only while a cell blinks or the cursor shows.
  function updateBlinkTimer() {
    var needed = hasScreen && somethingBlinks();
    if (needed && blinkTimer === null) {
      blinkTimer = setInterval(function () {
        view.blinkOn = !view.blinkOn;
        drawBlinking();
      }, BLINK_INTERVAL_MS);
    } else if (!needed && blinkTimer !== null) {
      clearInterval(blinkTimer);
      blinkTimer = null;
    }
  }

  // The largest whole number of device pixels per cell that fits the window with the border
  // around the screen: the screen keeps its 80x25 proportions (cells twice as high as wide) and
  // every line falls on whole device pixels.
  function layout() {
    var ratio = window.devicePixelRatio || 1;
    var below = touchKeys.offsetHeight + (endedNote.hidden ? 0 : endedNote.offsetHeight + 12);
    var width = document.documentElement.clientWidth - 16;
    var height = window.innerHeight - below - 16;
    var borderCells = 1.5;
    var cssCell = Math.min(width / (COLUMNS + 2 * borderCells),
                           height / (2 * ROWS + 2 * borderCells));
    cellWidth = Math.max(2, Math.floor(cssCell * ratio));
    cellHeight = 2 * cellWidth;
    lineWidth = Math.max(1, Math.round(cellWidth / 8));
    lineGap = Math.max(lineWidth + 1, Math.round(cellWidth / 4));
    canvas.width = COLUMNS * cellWidth;
    canvas.height = ROWS * cellHeight;
    canvas.style.width = canvas.width / ratio + 'px';
    canvas.style.height = canvas.height / ratio + 'px';
    frame.style.padding = Math.round(borderCells * cellWidth) / ratio + 'px';

    context.font = '100px ' + FONT_FAMILY;
    var advance = context.measureText('M').width / 100 || 0.6;
    var fontSize = Math.max(1, Math.floor(Math.min(cellHeight * 0.8, cellWidth / advance)));
    context.font = fontSize + 'px ' + FONT_FAMILY;
    context.textAlign = 'center';
    context.textBaseline = 'middle';
    context.fillStyle = PALETTE[0];
    context.fillRect(0, 0, canvas.width, canvas.height);
    if (hasScreen) drawChanged(true);
  }

  function rowsText() {
    var rows = [];
    for (var row = 0; row < ROWS; ++row) {
      var text = '';
      for (var column = 0; column < COLUMNS; ++column) {
        text += glyphs[cells[(row * COLUMNS + column) * 3]];
      }
      rows.push(text);
    }
    return rows.join('\n');
  }

  function present(data, cursorRow, cursorColumn, cursorVisible, insertCursor, border) {
    cells.set(data);
    var previous = cursor;
    cursor = { row: cursorRow - 1, column: cursorColumn - 1, visible: cursorVisible,
               insert: insertCursor };
    view.cursor = { row: cursorRow, column: cursorColumn, visible: cursorVisible };
    view.insertCursor = insertCursor;
    view.border = border;
    frame.style.backgroundColor = PALETTE[border & 15];
    var first = !hasScreen;
    hasScreen = true;
    // A new presentation starts a blink phase with everything shown.
    view.blinkOn = true;
    if (blinkTimer !== null) {
      clearInterval(blinkTimer);
      blinkTimer = null;
    }
    drawChanged(first);
    drawBlinking();
    if (previous.visible) drawCell(previous.row, previous.column);
    updateBlinkTimer();
    var text = rowsText();
    if (screenText.textContent !== text) screenText.textContent = text;
    view.presentations += 1;
    view.presentedAt = performance.now();
  }

  function deliver(code) {
    keyTyped = true;
    if (keyWaiter) {
      var resolve = keyWaiter;
      keyWaiter = null;
      resolve(code);
    } else {
      keys.push(code);
    }
  }

  function nextKey() {
    if (keys.length > 0) return Promise.resolve(keys.shift());
    return new Promise(function (resolve) {
      keyWaiter = resolve;
    });
  }

  function pollKey() {
    return keys.length > 0 ? keys.shift() : NO_KEY;
  }

  // The key code for a key pressed, or null for a key that is the browser's (then it is left to
  // the browser) or that has no meaning here (a modifier alone).
  function keyCode(event) {
    if (event.isComposing || event.metaKey) return null;
    var key = event.key;
    var ctrl = event.ctrlKey;
    var alt = event.altKey;
    var character = Array.from(key).length === 1 ? key.codePointAt(0) : null;
    if (key === 'Cancel' || (ctrl && key === 'Pause')) return BREAK_KEY;
    if (ctrl && alt) return character;  // AltGr arrives as Ctrl and Alt on some systems
    if (alt) return null;
    if (ctrl) {
      if (key === '\\') return BREAK_KEY;  // the terminal's Ctrl-Break
      if (key === 'c' || key === 'C') return 3;
      return CTRL_SCAN_CODES.has(key) ? SCAN_KEY_BASE + CTRL_SCAN_CODES.get(key) : null;
    }
    if (character !== null) return character;
    if (key === 'Tab' && event.shiftKey) return UNMAPPED_KEY;
    if (CONTROL_KEYS.has(key)) return CONTROL_KEYS.get(key);
    if (SCAN_CODES.has(key)) return SCAN_KEY_BASE + SCAN_CODES.get(key);
    return null;
  }

  function startAudio() {
    if (!audio) {
      var AudioContextType = window.AudioContext || window.webkitAudioContext;
      if (!AudioContextType) return;
      try {
        audio = new AudioContextType();
      } catch (error) {
        return;
      }
    }
    if (audio.state === 'suspended') audio.resume();
  }

  // The bell: a square wave of 800 Hz for 0.2 s, as a PC speaker gave. Bells close together
  // sound one after the other; ones that would sound more than half a second late are dropped.
  function tone() {
    view.beeps += 1;
    if (!audio || audio.state !== 'running') return;
    var now = audio.currentTime;
    var start = Math.max(now, toneFreeAt);
    if (start - now > 0.5) return;
    var oscillator = audio.createOscillator();
    var gain = audio.createGain();
    oscillator.type = 'square';
    oscillator.frequency.value = 800;
    gain.gain.setValueAtTime(0, start);
    gain.gain.linearRampToValueAtTime(0.08, start + 0.005);
    gain.gain.setValueAtTime(0.08, start + 0.195);
    gain.gain.linearRampToValueAtTime(0, start + 0.2);
    oscillator.connect(gain);
    gain.connect(audio.destination);
    oscillator.start(start);
    oscillator.stop(start + 0.2);
    toneFreeAt = start + 0.25;
  }

  function onKeyDown(event) {
    if (view.ended) return;
    var code = keyCode(event);
    if (code === null) return;
    event.preventDefault();
    startAudio();
    deliver(code);
  }

  function onBeforeUnload(event) {
    // Leaving in the middle of an evaluation loses its answers.
    if (view.ended || !keyTyped) return;
    event.preventDefault();
    event.returnValue = '';
  }

  function end(status, problem) {
    view.ended = true;
    view.status = status;
    keyWaiter = null;
    keys = [];
    updateBlinkTimer();
    touchKeys.hidden = true;
    document.getElementById('ended-text').textContent =
        (problem ? 'The program stopped (' + problem + '). ' : 'The program has ended. ') +
        'Reload the page to start again.';
    endedNote.hidden = false;
    layout();
  }

  function fail(what) {
    end(70, 'it could not run: ' + what);
  }

  // A change of the device pixel ratio without a resize (another monitor) needs a new layout too.
  function watchPixelRatio() {
    var query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    query.addEventListener('change', function () {
      layout();
      watchPixelRatio();
    }, { once: true });
  }

  document.addEventListener('keydown', onKeyDown);
  window.addEventListener('beforeunload', onBeforeUnload);
  window.addEventListener('resize', layout);
  reducedMotion.addEventListener('change', function () {
    if (hasScreen) drawBlinking();
  });
  document.getElementById('start-again').addEventListener('click', function () {
    location.reload();
  });
  Array.prototype.forEach.call(touchKeys.querySelectorAll('button'), function (button) {
    // The buttons take no focus, so the keyboard stays with the document.
    button.addEventListener('pointerdown', function (event) {
      event.preventDefault();
    });
    button.addEventListener('click', function () {
      if (view.ended) return;
      startAudio();
      deliver(Number(button.dataset.key));
    });
  });
  layout();
  watchPixelRatio();

  return {
    setGlyphs: function (codePoints) {
      glyphs = Array.from(codePoints, function (codePoint) {
        return String.fromCodePoint(codePoint);
      });
    },
    present: present,
    pollKey: pollKey,
    nextKey: nextKey,
    bell: tone,
    end: end,
    fail: fail,
  };
})();

// The query string is the command tail: mireltha.html?/M starts in monochrome.
Module['arguments'] = (function () {
  var query = location.search.slice(1);
  var tail = query;
  try {
    tail = decodeURIComponent(query);
  } catch (error) {
    // A stray % stays as typed.
  }
  return tail ? [tail] : [];
})();
Module['onAbort'] = function (what) {
  mirelthaPage.fail(String(what));
};
