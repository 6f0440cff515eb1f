/* The floors the program is measured against: what a terminal program cannot do with less.
 *
 *   floor frame FILE          writes FILE in one write() and waits for input until it ends
 *   floor echo                in raw mode, writes back every read as it came
 *   floor replay FILE START   in raw mode, writes the chunks a recording of ptydrive holds:
 *                             the first at once, then one for every read; after the last it
 *                             goes on from chunk START (a round of keys recorded once)
 */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

static char* ReadWhole(const char* path, size_t* size) {
  const int fd = open(path, O_RDONLY);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) {
    perror(path);
    exit(1);
  }
  char* data = malloc((size_t)info.st_size + 1);
  size_t done = 0;
  while (data && done < (size_t)info.st_size) {
    const ssize_t count = read(fd, data + done, (size_t)info.st_size - done);
    if (count <= 0) break;
    done += (size_t)count;
  }
  close(fd);
  *size = done;
  return data;
}

static void WriteAll(const char* data, size_t size) {
  while (size > 0) {
    const ssize_t count = write(STDOUT_FILENO, data, size);
    if (count <= 0) exit(1);
    data += count;
    size -= (size_t)count;
  }
}

static void RawMode(void) {
  struct termios modes;
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
  cfmakeraw(&modes);
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
}

int main(int argc, char** argv) {
  char buffer[256];
  if (argc == 3 && strcmp(argv[1], "frame") == 0) {
    size_t size = 0;
    char* frame = ReadWhole(argv[2], &size);
    WriteAll(frame, size);
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    return 0;
  }
  if (argc == 2 && strcmp(argv[1], "echo") == 0) {
    RawMode();
    for (ssize_t count; (count = read(STDIN_FILENO, buffer, sizeof buffer)) > 0;) {
      WriteAll(buffer, (size_t)count);
    }
    return 0;
  }
  if (argc == 4 && strcmp(argv[1], "replay") == 0) {
    size_t size = 0;
    char* recording = ReadWhole(argv[2], &size);
    const long start = atol(argv[3]);
    /* Where each chunk begins. */
    size_t* chunks = malloc(sizeof(size_t) * (size / 4 + 1));
    long count = 0;
    for (size_t at = 0; at + 4 <= size;) {
      uint32_t length;
      memcpy(&length, recording + at, 4);
      chunks[count++] = at;
      at += 4 + length;
    }
    if (count == 0 || start >= count) return 1;
    RawMode();
    for (long chunk = 0;; chunk = chunk + 1 < count ? chunk + 1 : start) {
      uint32_t length;
      memcpy(&length, recording + chunks[chunk], 4);
      WriteAll(recording + chunks[chunk] + 4, length);
      if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) return 0;
    }
  }
  fprintf(stderr, "usage: floor frame FILE | floor echo | floor replay FILE START\n");
  return 64;
}
