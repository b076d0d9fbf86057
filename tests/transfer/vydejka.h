#pragma once
// The lines of a transfer file's issue note of card 000123 "Panel", from
// branch 0002 to branch 0001, issued 15.12.2026 for purpose V01.

#include <QString>
#include <QStringList>

// The note cislo, its header announcing polozek lines, with radku lines of
// the variant, line k of k pieces.
inline QStringList VydejkaPanelu(const QString& cislo, const char* varianta, int radku, int polozek) {
  QStringList r = {R"(<DOKLAD TYP="Vyd"  VERZE="1.00" >)",
                   QStringLiteral(R"(  <HLAVICKA DOKLAD="%1" VYSTAVENO="15.12.2026" STOCK_SOURCE="0002" STOCK_DESTINATION="0001" UCEL="V01" POCET_POLOZEK="%2">)")
                       .arg(cislo, QString::number(polozek)),
                   "  </HLAVICKA>"};
  for (int k = 1; k <= radku; ++k)
    r << QStringLiteral(R"(  <POLOZKA KARTA="000123" VARIANTA="%1" NAZEV="Panel" NC1="10,00" PC1="119,00" DPH="19" KUSY="%2">)")
             .arg(QLatin1String(varianta), QString::number(k))
      << "  </POLOZKA>";
  return r << "</DOKLAD>";
}
