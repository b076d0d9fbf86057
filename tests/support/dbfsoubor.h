#pragma once
// Writes small dBase III files byte by byte, as the programs that leave
// them for the import do: header, field descriptors, records with their
// deletion mark, end-of-file mark. Text is code page 1250.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/text/cp1250.h"

struct DbfPole {
  const char* jmeno;
  char typ;  // 'C' text, 'N' number
  int delka;
  int desetiny = 0;
};

struct DbfRadek {
  QStringList hodnoty;
  bool smazany = false;
};

inline bool zapisDbf(const QString& cesta, const QList<DbfPole>& pole,
                     const QList<DbfRadek>& radky) {
  auto le16 = [](QByteArray& b, int v) {
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
  };
  auto le32 = [](QByteArray& b, qint64 v) {
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xff));
  };
  int delkaRadku = 1;
  for (const DbfPole& p : pole) delkaRadku += p.delka;
  QByteArray b;
  b.append(char(0x03));                        // dBase III without memo
  b.append(char(126)).append(char(12)).append(char(15));  // last update
  le32(b, radky.size());
  le16(b, 32 + 32 * int(pole.size()) + 1);
  le16(b, delkaRadku);
  b.append(QByteArray(20, '\0'));
  for (const DbfPole& p : pole) {
    QByteArray d(32, '\0');
    const QByteArray jmeno(p.jmeno);
    d.replace(0, jmeno.size(), jmeno);
    d[11] = p.typ;
    d[16] = char(p.delka);
    d[17] = char(p.desetiny);
    b.append(d);
  }
  b.append(char(0x0d));
  for (const DbfRadek& r : radky) {
    b.append(r.smazany ? '*' : ' ');
    for (int i = 0; i < pole.size(); ++i) {
      QByteArray v = text::toCp1250(i < r.hodnoty.size() ? r.hodnoty[i] : QString());
      v = v.left(pole[i].delka);
      const QByteArray vypln(pole[i].delka - v.size(), ' ');
      b.append(pole[i].typ == 'N' ? vypln + v : v + vypln);  // numbers stand right
    }
  }
  b.append(char(0x1a));
  QFile f(cesta);
  return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

// Writes value, little-endian and bytes wide, at offset of a written file:
// a header that claims what the file does not hold (4: the number of
// records, 8: the header's length, 10: the record's length).
inline bool prepisDbf(const QString& cesta, int offset, quint32 hodnota, int bajtu) {
  QFile f(cesta);
  if (!f.open(QIODevice::ReadWrite) || !f.seek(offset)) return false;
  QByteArray b;
  for (int i = 0; i < bajtu; ++i) b.append(char((hodnota >> (8 * i)) & 0xff));
  return f.write(b) == b.size();
}

// Cuts the last bytes off a written file.
inline bool zkratDbf(const QString& cesta, qint64 bajtu) {
  QFile f(cesta);
  return f.resize(f.size() - bajtu);
}

// The fields of the supplier-delivery file.
inline QList<DbfPole> polePodkladu() {
  return {{"POD_KAV", 'C', 6}, {"POD_IND", 'C', 2}, {"POD_KSD", 'N', 6}, {"POD_PCD", 'C', 10}};
}
