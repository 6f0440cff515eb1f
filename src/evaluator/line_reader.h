// Lines of a batch, one at a time, from any source of bytes. Memory stays flat: a line longer
// than the limit is read to its end and dropped, never kept.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mireltha::evaluator {

// A failed read of the input; what says why ("Input/output error").
struct ReadError {
  std::string what;
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to size bytes into buffer; 0 at the end of the input. Throws ReadError.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

// A file descriptor, read as it is (a file, a pipe, a terminal); not closed here.
class DescriptorSource : public ByteSource {
 public:
  explicit DescriptorSource(int descriptor) : descriptor_(descriptor) {}
  std::size_t Read(char* buffer, std::size_t size) override;

 private:
  int descriptor_;
};

// Bytes held in memory, handed out in pieces of at most chunk bytes (so tests can cut lines
// across reads).
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes, std::size_t chunk = 1 << 16)
      : bytes_(bytes), chunk_(chunk == 0 ? 1 : chunk) {}
  std::size_t Read(char* buffer, std::size_t size) override;

 private:
  std::string_view bytes_;
  std::size_t chunk_;
};

struct Line {
  std::string_view text;  // without the line end (LF or CR LF); valid until the next line
  long number = 0;        // counted from 1, blank lines included
  bool tooLong = false;   // longer than the limit: text is empty, the bytes are gone
  bool blank = false;     // nothing but blanks (spaces and tabs), even when too long
};

class LineReader {
 public:
  static constexpr std::size_t kLongestLine = 64 * 1024;

  // longestLine: the limit, smaller only in tests and fuzzing.
  explicit LineReader(ByteSource& source, std::size_t longestLine = kLongestLine);
  std::size_t LongestLine() const { return longestLine_; }
  // The next line; false at the end of the input. A last line without a line end counts.
  bool Next(Line& line);

 private:
  bool Fill();
  void Finish(Line& line, std::size_t begin, std::size_t length);
  void SkipLongLine(Line& line);

  ByteSource& source_;
  std::size_t longestLine_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  long number_ = 0;
};

}  // namespace mireltha::evaluator
