#include "core/password.h"

#include <sodium.h>

QString NormalizePassword(const QString& plain) {
  QString s = plain.trimmed();
  for (QChar& c : s)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
  return s;
}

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
