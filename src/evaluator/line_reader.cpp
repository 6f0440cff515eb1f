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
LineReader::LineReader(ByteSource& source) : source_(source), buffer_(2 * kLongestLine + 16) {}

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

bool LineReader::Next(Line& line) {
  std::size_t scanned = begin_;  // bytes before it hold no line end
  for (;;) {
    const char* found =
        static_cast<const char*>(std::memchr(buffer_.data() + scanned, '\n', end_ - scanned));
    if (found != nullptr) {
      const auto newline = static_cast<std::size_t>(found - buffer_.data());
      std::size_t length = newline - begin_;
      if (length > 0 && buffer_[newline - 1] == '\r') --length;
      line.number = ++number_;
      line.tooLong = length > kLongestLine;
      line.text =
          line.tooLong ? std::string_view() : std::string_view(buffer_.data() + begin_, length);
      begin_ = newline + 1;
      return true;
    }
    if (end_ - begin_ > kLongestLine + 1) {
      // Too long whatever follows: drop it all and read on to its end.
      line.number = ++number_;
      line.tooLong = true;
      line.text = {};
      for (;;) {
        begin_ = end_ = 0;
        if (!Fill()) return true;
        const char* end = static_cast<const char*>(std::memchr(buffer_.data(), '\n', end_));
        if (end != nullptr) {
          begin_ = static_cast<std::size_t>(end - buffer_.data()) + 1;
          return true;
        }
      }
    }
    const std::size_t pending = end_ - begin_;
    if (!Fill()) {
      if (end_ == begin_) return false;
      std::size_t length = end_ - begin_;
      if (buffer_[end_ - 1] == '\r') --length;  // a last CR LF cut short of its LF
      line.number = ++number_;
      line.tooLong = length > kLongestLine;
      line.text =
          line.tooLong ? std::string_view() : std::string_view(buffer_.data() + begin_, length);
      begin_ = end_;
      return true;
    }
    scanned = begin_ + pending;
  }
}

}  // namespace mireltha::evaluator
