// Numbered volumes ("name.001", "name.002", ...) read as one file.
#include <cstdio>

#include "standins/sevenzip/file_sys.h"

namespace sevenzip {

bool ReadOnlyFile::Open(const std::string& path) {
  if (!OpenOne(path)) return false;
  ownSize_ = size_;
  const size_t n = path.size();
  // Only a name ending in .001 opens the volumes that follow it. Numbering stops at .999 or at the
  // first volume that cannot be opened.
  if (n < 4 || path.compare(n - 4, 4, ".001") != 0) return true;
  ReadOnlyFile* last = this;
  for (int i = 2; i <= 999; ++i) {
    char ext[8];
    std::snprintf(ext, sizeof ext, ".%03d", i);
    auto volume = std::make_unique<ReadOnlyFile>();
    if (!volume->OpenOne(path.substr(0, n - 4) + ext)) break;
    volume->ownSize_ = volume->size_;
    size_ += volume->ownSize_;
    last->next_ = std::move(volume);
    last = last->next_.get();
  }
  return true;
}

size_t ReadOnlyFile::ReadAt(uint64_t offset, void* buf, size_t size) {
  // A read never crosses a volume boundary: with volumes of 100 and 50 bytes, ReadAt(120, buf, 40)
  // asks the second volume for offset 20 and returns 30.
  if (offset >= ownSize_) return next_ ? next_->ReadAt(offset - ownSize_, buf, size) : 0;
  const uint64_t left = ownSize_ - offset;
  return ReadOne(offset, buf, size < left ? size : size_t(left));
}

}  // namespace sevenzip
