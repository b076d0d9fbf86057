#include "transfer/prenos_cteni.h"

#include <QSet>
#include <QXmlStreamReader>

#include "platform/text/cp1250.h"
#include "transfer/prenos_format.h"

namespace prenos {

bool ZnamyTyp(const QString& typ) {
  return typ == TypSortiment || typ == TypOdberatele || typ == TypVydejka ||
         typ == TypZapujcky || typ == TypCenik || typ == TypDodavka;
}

namespace {

QString naRadku(qint64 radek, const QString& co) {
  return QString::fromUtf8("řádek %1: %2").arg(radek).arg(co);
}

QString chybaXml(const QXmlStreamReader& r) {
  switch (r.error()) {
    case QXmlStreamReader::PrematureEndOfDocumentError:
      return QString::fromUtf8("soubor je neúplný (končí na řádku %1)").arg(r.lineNumber());
    case QXmlStreamReader::NotWellFormedError:
      return naRadku(r.lineNumber(), QString::fromUtf8("chybný zápis XML (%1)").arg(r.errorString()));
    default:
      return naRadku(r.lineNumber(), QString::fromUtf8("chyba XML (%1)").arg(r.errorString()));
  }
}

}  // namespace

Vysledek CtiSoubor(const QByteArray& bajty, Soubor& soubor, QString* chyba) {
  soubor = Soubor();
  auto vrat = [&](Vysledek v, const QString& text) {
    if (chyba) *chyba = text;
    soubor = Soubor();
    return v;
  };
  // The files declare UTF-8 over single-byte text: the bytes are decoded
  // here, and a reader over a QString keeps to that decoding.
  QXmlStreamReader r(text::fromCp1250(bajty));
  // Names of elements and attributes, each kept once.
  QSet<QString> jmena;
  auto sdilene = [&jmena](const QString& jmeno) {
    auto it = jmena.constFind(jmeno);
    if (it == jmena.cend()) it = jmena.insert(jmeno);
    return *it;
  };
  Doklad* d = nullptr;
  std::vector<int> otevrene;  // open elements inside the DOKLAD (indexes of prvky)
  int hloubkaDokladu = -1, hloubka = 0;
  while (!r.atEnd()) {
    const QXmlStreamReader::TokenType t = r.readNext();
    if (t == QXmlStreamReader::StartElement) {
      ++hloubka;
      const QString jmeno = r.name().toString();
      const QXmlStreamAttributes atr = r.attributes();
      if (jmeno == QLatin1String("DOKLAD")) {
        if (d)
          return vrat(Vysledek::Poskozen,
                      naRadku(r.lineNumber(), QString::fromUtf8("doklad uvnitř dokladu")));
        if (!atr.hasAttribute(QLatin1String("TYP")))
          return vrat(Vysledek::Poskozen,
                      naRadku(r.lineNumber(), QString::fromUtf8("doklad bez typu (TYP)")));
        const QString typ = atr.value(QLatin1String("TYP")).toString();
        if (atr.value(QLatin1String("VERZE")) != Verze)
          return vrat(Vysledek::Verze, QString());
        if (!ZnamyTyp(typ)) return vrat(Vysledek::NeznamyTyp, typ);
        soubor.doklady.emplace_back();
        d = &soubor.doklady.back();
        d->typ = typ;
        d->radek = r.lineNumber();
        hloubkaDokladu = hloubka;
        otevrene.clear();
      } else if (d) {
        Prvek p;
        p.jmeno = sdilene(jmeno);
        p.radek = r.lineNumber();
        p.rodic = otevrene.empty() ? -1 : otevrene.back();
        p.atributy.reserve(size_t(atr.size()));
        for (const QXmlStreamAttribute& a : atr)
          p.atributy.emplace_back(sdilene(a.name().toString()), a.value().toString());
        d->prvky.push_back(std::move(p));
        otevrene.push_back(int(d->prvky.size()) - 1);
      }
    } else if (t == QXmlStreamReader::EndElement) {
      if (d && hloubka == hloubkaDokladu) {
        d = nullptr;
        hloubkaDokladu = -1;
      } else if (d && !otevrene.empty()) {
        otevrene.pop_back();
      }
      --hloubka;
    }
  }
  if (r.hasError()) return vrat(Vysledek::Poskozen, chybaXml(r));
  if (soubor.doklady.empty())
    return vrat(Vysledek::Poskozen, QString::fromUtf8("soubor neobsahuje žádný doklad"));
  if (chyba) chyba->clear();
  return Vysledek::Ok;
}

}  // namespace prenos
