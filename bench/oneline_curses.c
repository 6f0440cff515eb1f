/* The least a curses program does for a screen: one line drawn, one key read, the terminal
 * given back. The floor a program built on curses' refresh cannot get under. */
#include <curses.h>
#include <locale.h>

int main(void) {
  setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  mvaddstr(0, 0, "PRESS ANY KEY TO CONTINUE");
  refresh();
  getch();
  endwin();
  return 0;
}
