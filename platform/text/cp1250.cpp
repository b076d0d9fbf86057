#include "platform/text/cp1250.h"

#include <unicode/ucnv.h>
#include <unicode/utf8.h>

#include <QStringDecoder>
#include <memory>
#include <unordered_map>

namespace text {
namespace {
struct ConvDeleter {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Conv = std::unique_ptr<UConverter, ConvDeleter>;

Conv open1250() {
  UErrorCode err = U_ZERO_ERROR;
  Conv c(ucnv_open("windows-1250", &err));
  if (U_FAILURE(err)) return nullptr;
  err = U_ZERO_ERROR;
  ucnv_setSubstChars(c.get(), "?", 1, &err);
  return c;
}

// One converter per thread: opening one per call costs more than most
// conversions (transfer files convert every value).
UConverter* converter() {
  thread_local Conv c = open1250();
  return c.get();
}

// ASCII is the same in both: most codes and numbers need no converter.
bool ascii(const QString& s) {
  for (QChar ch : s)
    if (ch.unicode() >= 0x80) return false;
  return true;
}
bool ascii(const QByteArray& b) {
  for (char ch : b)
    if (static_cast<unsigned char>(ch) >= 0x80) return false;
  return true;
}
}  // namespace

// The characters of the code page above ASCII and their bytes, as the
// converter writes them (made once per thread).
struct Bytes1250 {
  std::unordered_map<char16_t, char> of;
  Bytes1250() {
    UConverter* c = converter();
    if (!c) return;
    for (int b = 0x80; b <= 0xff; ++b) {
      const char in = char(b);
      UChar u[4];
      UErrorCode err = U_ZERO_ERROR;
      if (ucnv_toUChars(c, u, 4, &in, 1, &err) != 1 || U_FAILURE(err)) continue;
      char back[4];
      err = U_ZERO_ERROR;
      if (ucnv_fromUChars(c, back, 4, u, 1, &err) == 1 && !U_FAILURE(err) && back[0] == in)
        of.emplace(char16_t(u[0]), in);
    }
  }
};

QByteArray toCp1250(const QString& s) {
  if (s.isEmpty()) return {};
  if (ascii(s)) return s.toLatin1();
  {
    // Each character on its own: ASCII as it is, the code page's letters
    // by their byte; anything else goes to the converter with the rest.
    thread_local const Bytes1250 bytes;
    QByteArray out(s.size(), Qt::Uninitialized);
    char* o = out.data();
    bool whole = !bytes.of.empty();
    for (qsizetype i = 0; whole && i < s.size(); ++i) {
      const char16_t ch = s.at(i).unicode();
      if (ch < 0x80) {
        o[i] = char(ch);
        continue;
      }
      const auto it = bytes.of.find(ch);
      if (it == bytes.of.end()) whole = false;
      else o[i] = it->second;
    }
    if (whole) return out;
  }
  UConverter* c = converter();
  if (!c) return s.toLatin1();
  // Single-byte code page: one byte per UTF-16 unit is enough.
  QByteArray out(s.size() * 2 + 8, Qt::Uninitialized);
  UErrorCode err = U_ZERO_ERROR;
  const int32_t n = ucnv_fromUChars(c, out.data(), out.size(),
                                    reinterpret_cast<const UChar*>(s.utf16()), s.size(), &err);
  if (U_FAILURE(err)) return s.toLatin1();
  out.truncate(n);
  return out;
}

QString fromCp1250(const QByteArray& bytes) {
  if (bytes.isEmpty()) return {};
  if (ascii(bytes)) return QString::fromLatin1(bytes);
  UConverter* c = converter();
  if (!c) return QString::fromLatin1(bytes);
  QString out(bytes.size() + 8, Qt::Uninitialized);
  UErrorCode err = U_ZERO_ERROR;
  const int32_t n = ucnv_toUChars(c, reinterpret_cast<UChar*>(out.data()), out.size(),
                                  bytes.constData(), bytes.size(), &err);
  if (U_FAILURE(err)) return QString::fromLatin1(bytes);
  out.truncate(n);
  return out;
}

bool isValidUtf8(const QByteArray& bytes) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
  const int32_t len = bytes.size();
  int32_t i = 0;
  while (i < len) {
    UChar32 ch;
    U8_NEXT(p, i, len, ch);
    if (ch < 0) return false;
  }
  return true;
}

}  // namespace text
