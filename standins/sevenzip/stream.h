// The pull interface that chains the coders of a 7z folder, and the error every layer throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace sevenzip {

enum class ErrorKind {
  kIo,           // a file could not be read or written
  kNotArchive,   // no 7z signature
  kCorrupt,      // a header or coded stream is malformed or truncated
  kUnsupported,  // a method or feature this reader does not have
  kCrc,          // data decoded but its CRC does not match
  kPassword,     // encrypted data and no password, or a wrong one
  kCancelled,    // the caller's progress callback asked to stop
  kMemory,       // a decoder's window or buffer could not be allocated
};

class ArchiveError : public std::runtime_error {
 public:
  ArchiveError(ErrorKind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
  ErrorKind kind() const { return kind_; }

 private:
  ErrorKind kind_;
};

[[noreturn]] inline void ThrowCorrupt(const char* what) { throw ArchiveError(ErrorKind::kCorrupt, what); }

// A source of bytes. Read returns between 1 and size bytes, or 0 only at the end of the stream;
// it throws ArchiveError when the data behind it is bad. Coders call Read per block, never per
// byte.
class InStream {
 public:
  virtual ~InStream() = default;
  virtual size_t Read(uint8_t* buf, size_t size) = 0;
};

// Reads until size bytes or the end; returns the count.
inline size_t ReadFull(InStream& in, uint8_t* buf, size_t size) {
  size_t done = 0;
  while (done < size) {
    const size_t n = in.Read(buf + done, size - done);
    if (n == 0) break;
    done += n;
  }
  return done;
}

}  // namespace sevenzip
