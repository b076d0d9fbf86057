/*
 * Turns passwords into Argon2id strings with libsodium and checks entered text against them.
 * Hashing and checking both pass the text through NormalizePassword and first need sodiumReady, so
 * the same typed password leads to the same bytes on each path. Failure comes back as an empty
 * string or false, never as an exception thrown here, so a caller must test a new hash for empty
 * before storing it.
 */
#include "core/password.h"

#include <sodium.h>

#include <QStringList>

// Folds only a-z, so " heslo1 " becomes "HESLO1" while an accented small letter keeps its case.
// Existing hashes were made from this form; a different folding would stop them matching.
QString NormalizePassword(const QString& plain) {
  QString s = plain.trimmed();
  for (QChar& c : s)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
  return s;
}

// sodium_init runs once, at the first call, and its result is kept for the life of the process, a
// failure included.
static bool sodiumReady() {
  static const bool ok = sodium_init() >= 0;
  return ok;
}

QString HashPassword(const QString& plain) {
  if (!sodiumReady()) return QString();
  QByteArray pw = NormalizePassword(plain).toUtf8();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, pw.constData(), quint64(pw.size()),
                        crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return QString();
  return QString::fromLatin1(out);
}

// The limit is in bytes and the string wants KiB, hence the division by 1024.
QString PasswordHashForm() {
  return QStringLiteral("$argon2id$v=19$m=%1,t=%2,p=1")
      .arg(quint64(crypto_pwhash_MEMLIMIT_INTERACTIVE) / 1024)
      .arg(quint64(crypto_pwhash_OPSLIMIT_INTERACTIVE));
}

QString HashPasswordWith(const QString& settings, const QString& plain) {
  if (!sodiumReady()) return QString();
  // $argon2id$v=19$m=<KiB>,t=<passes>,p=1$<salt>
  const QStringList parts = settings.split(QLatin1Char('$'));
  // The leading "$" makes the first part empty, so settings split into five parts; a whole hash
  // string, with its digest, has six and is refused.
  if (parts.size() != 5 || !parts[0].isEmpty() || parts[1] != QLatin1String("argon2id") ||
      parts[2] != QLatin1String("v=19"))
    return QString();
  quint64 kib = 0, passes = 0;
  bool okM = false, okT = false;
  for (const QString& cost : parts[3].split(QLatin1Char(','))) {
    if (cost.startsWith(QLatin1String("m="))) kib = cost.mid(2).toULongLong(&okM);
    else if (cost.startsWith(QLatin1String("t="))) passes = cost.mid(2).toULongLong(&okT);
    else if (cost != QLatin1String("p=1")) return QString();
  }
  const quint64 mem = kib * 1024;
  // A missing or unreadable cost leaves its flag false and is refused here.
  if (!okM || !okT || mem < crypto_pwhash_MEMLIMIT_MIN || mem > crypto_pwhash_MEMLIMIT_SENSITIVE ||
      passes < crypto_pwhash_OPSLIMIT_MIN || passes > crypto_pwhash_OPSLIMIT_SENSITIVE)
    return QString();
  const QByteArray b64 = parts[4].toLatin1();
  unsigned char salt[crypto_pwhash_SALTBYTES];
  size_t saltLen = 0;
  // The salt must fill the buffer exactly: a longer one fails to decode, a shorter one is caught
  // by saltLen.
  if (sodium_base642bin(salt, sizeof salt, b64.constData(), size_t(b64.size()), nullptr, &saltLen, nullptr,
                        sodium_base64_VARIANT_ORIGINAL_NO_PADDING) != 0 ||
      saltLen != sizeof salt)
    return QString();
  const QByteArray pw = NormalizePassword(plain).toUtf8();
  unsigned char digest[32];  // the length of the digest in a hash string
  if (crypto_pwhash(digest, sizeof digest, pw.constData(), quint64(pw.size()), salt, passes, size_t(mem),
                    crypto_pwhash_ALG_ARGON2ID13) != 0)
    return QString();
  char out[sodium_base64_ENCODED_LEN(sizeof digest, sodium_base64_VARIANT_ORIGINAL_NO_PADDING)];
  sodium_bin2base64(out, sizeof out, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
  // The settings are echoed unchanged, so the result can equal the stored string character for
  // character.
  return settings + QLatin1Char('$') + QString::fromLatin1(out);
}

bool IsPasswordHash(const QString& stored) {
  return stored.startsWith(QLatin1String("$argon2id$"));
}

bool CheckPassword(const QString& stored, const QString& entered) {
  if (IsPasswordHash(stored)) {
    if (!sodiumReady()) return false;
    QByteArray h = stored.toLatin1();
    QByteArray pw = NormalizePassword(entered).toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), quint64(pw.size())) == 0;
  }
  return NormalizePassword(stored) == NormalizePassword(entered);
}
