#pragma once
// Statement keys written without temporaries: a key is made for every
// statement a cursor sends.

#include <QByteArray>
#include <cstring>

namespace db {

// Writes n in decimal ending at end; returns where the digits begin.
inline char* decimalBefore(char* end, qint64 n) {
  const bool neg = n < 0;
  quint64 u = neg ? quint64(-(n + 1)) + 1 : quint64(n);
  do {
    *--end = char('0' + u % 10);
    u /= 10;
  } while (u);
  if (neg) *--end = '-';
  return end;
}

// A key's characters gathered on the stack and added to the key in pieces
// (at the latest when the writer goes).
class KeyWriter {
 public:
  explicit KeyWriter(QByteArray& k) : k_(k) {}
  ~KeyWriter() { flush(); }
  KeyWriter(const KeyWriter&) = delete;
  KeyWriter& operator=(const KeyWriter&) = delete;
  void addByte(char c) {
    if (n_ == int(sizeof b_)) flush();
    b_[n_++] = c;
  }
  void addBytes(QByteArrayView s) {
    flush();
    k_.append(s);
  }
  void addDecimal(qint64 v) {
    char t[24];
    const char* from = decimalBefore(t + sizeof t, v);
    const int len = int(t + sizeof t - from);
    if (n_ + len > int(sizeof b_)) flush();
    std::memcpy(b_ + n_, from, size_t(len));
    n_ += len;
  }
  // Adds what was gathered to the key.
  void flush() {
    if (n_) k_.append(b_, n_);
    n_ = 0;
  }

 private:
  QByteArray& k_;
  char b_[256];
  int n_ = 0;
};

}  // namespace db
