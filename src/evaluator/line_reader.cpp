#include "evaluator/line_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace mireltha::evaluator {

std::size_t DescriptorSource::Read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = ::read(descriptor_, buffer, size);
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno == EINTR) continue;
    throw ReadError{std::strerror(errno)};
  }
}

std::size_t MemorySource::Read(char* buffer, std::size_t size) {
  const std::size_t count = std::min({size, chunk_, bytes_.size()});
  std::memcpy(buffer, bytes_.data(), count);
  bytes_.remove_prefix(count);
  return count;
}

// The buffer holds a whole line of the longest length, its CR LF, and room to read on.
LineReader::LineReader(ByteSource& source, std::size_t longestLine)
    : source_(source), longestLine_(longestLine), buffer_(2 * longestLine + 16) {}

// Moves what is left of the buffer to its start and reads after it; false when nothing came.
bool LineReader::Fill() {
  if (atEnd_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  const std::size_t count = source_.Read(buffer_.data() + end_, buffer_.size() - end_);
  if (count == 0) {
    atEnd_ = true;
    return false;
  }
  end_ += count;
  return true;
}

namespace {

bool OnlyBlanks(const char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] != ' ' && bytes[i] != '\t') return false;
  }
  return true;
}

}  // namespace

void LineReader::Finish(Line& line, std::size_t begin, std::size_t length) {
  line.number = ++number_;
  line.tooLong = length > longestLine_;
  line.blank = OnlyBlanks(buffer_.data() + begin, length);
  line.text = line.tooLong ? std::string_view() : std::string_view(buffer_.data() + begin, length);
}

bool LineReader::Next(Line& line) {
  std::size_t scanned = begin_;  // bytes before it hold no line end
  for (;;) {
    const char* found =
        static_cast<const char*>(std::memchr(buffer_.data() + scanned, '\n', end_ - scanned));
    if (found != nullptr) {
      const auto newline = static_cast<std::size_t>(found - buffer_.data());
      std::size_t length = newline - begin_;
      if (length > 0 && buffer_[newline - 1] == '\r') --length;
      Finish(line, begin_, length);
      begin_ = newline + 1;
      return true;
    }
    if (end_ - begin_ > longestLine_ + 1) {
      SkipLongLine(line);
      return true;
    }
    const std::size_t pending = end_ - begin_;
    if (!Fill()) {
      if (end_ == begin_) return false;
      std::size_t length = end_ - begin_;
      if (buffer_[end_ - 1] == '\r') --length;  // a last CR LF cut short of its LF
      Finish(line, begin_, length);
      begin_ = end_;
      return true;
    }
    scanned = begin_ + pending;
  }
}

// Too long whatever follows: drops it all, reading on to its end, and notes only whether it
// held anything but blanks. A CR is dropped as a blank only where the line end follows it.
void LineReader::SkipLongLine(Line& line) {
  line.number = ++number_;
  line.tooLong = true;
  line.text = {};
  bool blank = true;
  bool crPending = false;
  const auto drop = [&](std::size_t from, std::size_t size) {
    if (size == 0) return;
    if (crPending) blank = false;
    crPending = buffer_[from + size - 1] == '\r';
    if (blank && !OnlyBlanks(buffer_.data() + from, crPending ? size - 1 : size)) blank = false;
  };
  drop(begin_, end_ - begin_);  // what is read of the line so far holds no line end
  for (;;) {
    begin_ = end_ = 0;
    if (!Fill()) break;
    const char* end = static_cast<const char*>(std::memchr(buffer_.data(), '\n', end_));
    if (end != nullptr) {
      const auto newline = static_cast<std::size_t>(end - buffer_.data());
      drop(0, newline);
      begin_ = newline + 1;
      break;
    }
    drop(0, end_);
  }
  line.blank = blank;
}

}  // namespace mireltha::evaluator
