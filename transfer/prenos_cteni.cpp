/*
 * Turns the bytes of a transfer file into a Soubor in one forward pass over the XML tokens.
 * CtiSoubor decodes the text, then carries three things from token to token: the depth, the DOKLAD
 * being filled and a stack of the elements open inside it, which gives a new Prvek its parent. A
 * refusal empties the output again, so the caller gets the whole file or nothing. The other
 * functions check the kind of a document and build the Czech reasons for a fault in the XML.
 */
#include "transfer/prenos_cteni.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include "platform/text/cp1250.h"
#include "transfer/prenos_format.h"

namespace prenos {

// The comparison is exact, upper and lower case included. CtiSoubor refuses a file with a kind
// missing here, so a new kind has to be added before its files can be read.
bool ZnamyTyp(const QString& typ) {
  return typ == TypSortiment || typ == TypOdberatele || typ == TypVydejka ||
         typ == TypZapujcky || typ == TypCenik || typ == TypDodavka;
}

namespace {

QString naRadku(qint64 radek, const QString& co) {
  return QString::fromUtf8("řádek %1: %2").arg(radek).arg(co);
}

// The reader's reasons in Czech: its own texts are English. A reason not
// in the list is told by its place alone.
QString duvodXml(const QString& anglicky) {
  // The rows are tried from the top and the first match wins. A pattern must fit the whole text,
  // so the final full stop counts. The markers in the English text have to run %1, %2 from the
  // left, as the groups are numbered by place.
  static const struct {
    const char* vzor;  // the reader's text, %1 and %2 standing for a value
    const char* cesky;
  } duvody[] = {
      {"Opening and ending tag mismatch.", "koncová značka neodpovídá počáteční"},
      {"Start tag expected.", "chybí počáteční značka prvku"},
      {"Invalid XML character.", "neplatný znak"},
      {"Invalid XML name.", "neplatné jméno prvku nebo atributu"},
      {"Entity '%1' not declared.", "entita \"%1\" není deklarována"},
      {"Invalid character reference.", "neplatný odkaz na znak"},
      {"Extra content at end of document.", "za koncem dokumentu následuje další obsah"},
      {"Attribute '%1' redefined.", "atribut %1 je v prvku dvakrát"},
      {"Expected %1, but got '%2'.", "očekáváno %1, nalezeno \"%2\""},
      {"Unexpected '%1'.", "nečekaný znak \"%1\""},
      {"Expected character data.", "očekáván text"},
      {"Invalid entity value.", "neplatná hodnota entity"},
      {"Invalid XML version string.", "neplatná verze XML"},
      {"Unsupported XML version.", "nepodporovaná verze XML"},
      {"%1 is an invalid encoding name.", "neplatné jméno kódování %1"},
      {"Encoding %1 is unsupported", "kódování %1 není podporováno"},
      {"Standalone accepts only yes or no.", "standalone smí být jen yes nebo no"},
      {"Invalid attribute in XML declaration.", "neplatný atribut v deklaraci XML"},
      {"The standalone pseudo attribute must appear after the encoding.",
       "standalone musí v deklaraci XML následovat za kódováním"},
      {"XML declaration not at start of document.", "deklarace XML není na začátku souboru"},
      {"Sequence ']]>' not allowed in content.", "posloupnost ]]> není v obsahu dovolena"},
      {"Namespace prefix '%1' not declared", "předpona jmenného prostoru %1 není deklarována"},
      {"Illegal namespace declaration.", "neplatná deklarace jmenného prostoru"},
      {"Self-referencing entity detected.", "entita odkazuje sama na sebe"},
      {"Recursive entity detected.", "entita odkazuje sama na sebe"},
      {"Entity expands to more characters than the entity expansion limit.",
       "entita se rozvine do příliš dlouhého textu"},
      {"Reference to unparsed entity '%1'.", "odkaz na neanalyzovanou entitu %1"},
      {"Reference to external entity '%1' in attribute value.",
       "odkaz na vnější entitu %1 v hodnotě atributu"},
      {"Invalid processing instruction name.", "neplatné jméno instrukce pro zpracování"},
      {"%1 is an invalid processing instruction name.",
       "neplatné jméno instrukce pro zpracování %1"},
      {"%1 is an invalid PUBLIC identifier.", "neplatný veřejný identifikátor %1"},
      {"Unexpected character '%1' in public id literal.",
       "nečekaný znak \"%1\" ve veřejném identifikátoru"},
      {"NDATA in parameter entity declaration.", "NDATA v deklaraci parametrické entity"},
      {"Encountered incorrectly encoded content.", "obsah není správně zakódován"},
      {"Invalid document.", "neplatný dokument"},
  };
  // What the reader expected, as it names it: '>' or '/', '[a-zA-Z]'.
  auto cesky = [](QString v) {
    // The order matters: ", or " goes before " or ", which would leave its comma behind, and the
    // quoted classes before the bare ones, which would leave their quotes. The apostrophes change
    // last, since the quoted patterns need them. So '>' or '/' becomes ">" nebo "/".
    v.replace(QStringLiteral(", or "), QStringLiteral(" nebo "))
        .replace(QStringLiteral(" or "), QStringLiteral(" nebo "))
        .replace(QStringLiteral("'[a-zA-Z]'"), QString::fromUtf8("písmeno"))
        .replace(QStringLiteral("[a-zA-Z]"), QString::fromUtf8("písmeno"))
        .replace(QStringLiteral("'[0-9]'"), QString::fromUtf8("číslice"))
        .replace(QStringLiteral("[0-9]"), QString::fromUtf8("číslice"))
        .replace(QLatin1Char('\''), QLatin1Char('"'));
    return v;
  };
  const QString text = anglicky.trimmed();
  for (const auto& d : duvody) {
    // The pattern: the reader's text taken literally, each value any text.
    QString vzor;
    const QString t = QString::fromLatin1(d.vzor);
    // Cuts the row at its markers. For "Entity '%1' not declared." the first pass escapes the text
    // up to the percent sign and adds a group, i skips the two characters of the marker, and the
    // next pass takes the rest.
    for (qsizetype i = 0; i < t.size();) {
      const qsizetype j = t.indexOf(QLatin1Char('%'), i);
      if (j < 0 || j + 1 >= t.size()) {
        vzor += QRegularExpression::escape(t.mid(i));
        break;
      }
      vzor += QRegularExpression::escape(t.mid(i, j - i)) + QStringLiteral("(.*)");
      i = j + 2;
    }
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^%1$").arg(vzor)).match(text);
    if (!m.hasMatch()) continue;
    QString c = QString::fromUtf8(d.cesky);
    c.replace(QStringLiteral("%1"), cesky(m.captured(1)))
        .replace(QStringLiteral("%2"), cesky(m.captured(2)));
    return QStringLiteral(" (") + c + QLatin1Char(')');
  }
  return {};
}

QString chybaXml(const QXmlStreamReader& r) {
  switch (r.error()) {
    case QXmlStreamReader::PrematureEndOfDocumentError:
      return QString::fromUtf8("soubor je neúplný (končí na řádku %1)").arg(r.lineNumber());
    default:
      return naRadku(r.lineNumber(), QString::fromUtf8("chybný zápis XML, sloupec %1%2")
                                         .arg(r.columnNumber())
                                         .arg(duvodXml(r.errorString())));
  }
}

}  // namespace

Vysledek CtiSoubor(const QByteArray& bajty, Soubor& soubor, QString* chyba) {
  soubor = Soubor();
  // The way out for a refusal. It empties soubor, which leaves d pointing at a record that is
  // gone, so the loop has to return at once.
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
  // Points into soubor.doklady, which may move its records when it grows. That happens only while
  // d is null, as a DOKLAD inside another is refused first.
  Doklad* d = nullptr;
  std::vector<int> otevrene;  // open elements inside the DOKLAD (indexes of prvky)
  int hloubkaDokladu = -1, hloubka = 0;
  while (!r.atEnd()) {
    const QXmlStreamReader::TokenType t = r.readNext();
    if (t == QXmlStreamReader::StartElement) {
      // The depth counts elements outside a DOKLAD too. Level 64 still passes, the 65th is
      // refused.
      if (++hloubka > NejvetsiHloubka)
        return vrat(Vysledek::Poskozen,
                    naRadku(r.lineNumber(),
                            QString::fromUtf8("prvky jsou do sebe vnořeny hlouběji než %1 úrovní")
                                .arg(NejvetsiHloubka)));
      const QString jmeno = r.name().toString();
      const QXmlStreamAttributes atr = r.attributes();
      if (jmeno == QLatin1String("DOKLAD")) {
        if (d)
          return vrat(Vysledek::Poskozen,
                      naRadku(r.lineNumber(), QString::fromUtf8("doklad uvnitř dokladu")));
        // The version is tested before the kind, so a file of another version is told as such even
        // when its kind is unknown too. A missing VERZE reads as empty text and counts as another
        // version.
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
        // For POLOZKY, POLOZKA and KARTA nested at the start of a document the indexes are 0, 1, 2
        // and the parents -1, 0, 1. Indexes stay right when prvky grows, which pointers would not.
        p.rodic = otevrene.empty() ? -1 : otevrene.back();
        p.atributy.reserve(size_t(atr.size()));
        for (const QXmlStreamAttribute& a : atr)
          p.atributy.emplace_back(sdilene(a.name().toString()), a.value().toString());
        d->prvky.push_back(std::move(p));
        otevrene.push_back(int(d->prvky.size()) - 1);
      }
    } else if (t == QXmlStreamReader::EndElement) {
      // hloubka still counts the element being closed, so inside a document it equals the depth
      // noted at the start just for the DOKLAD's own end tag. An empty element gives an end token
      // too, so the stack stays in step.
      if (d && hloubka == hloubkaDokladu) {
        d = nullptr;
        hloubkaDokladu = -1;
      } else if (d && !otevrene.empty()) {
        otevrene.pop_back();
      }
      --hloubka;
    }
  }
  // atEnd is also true after an error, so the loop simply stops there; documents already read are
  // dropped with the rest.
  if (r.hasError()) return vrat(Vysledek::Poskozen, chybaXml(r));
  if (soubor.doklady.empty())
    return vrat(Vysledek::Poskozen, QString::fromUtf8("soubor neobsahuje žádný doklad"));
  if (chyba) chyba->clear();
  return Vysledek::Ok;
}

}  // namespace prenos
