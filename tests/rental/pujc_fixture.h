#pragma once
// A fresh store with the central and the rental data modules, today fixed
// at 15.12.2026, and the user's documents folder in the test's own folder.

#include <QDir>

#include "rental/tdatapujc.h"
#include "tests/core/tdatafixture.h"

class PujcFixture : public TDataFixture {
 protected:
  TDataPujc pujc{data};
  QByteArray savedHome_, savedConfig_;

  void SetUp() override {
    TDataFixture::SetUp();
    savedHome_ = qgetenv("HOME");
    savedConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", dir.filePath(QStringLiteral("home")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("home/config")).toLocal8Bit());
  }
  void TearDown() override {
    qputenv("HOME", savedHome_);
    if (savedConfig_.isNull()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", savedConfig_);
    TDataFixture::TearDown();
  }

  QString documents() const { return dir.filePath(QStringLiteral("home/Documents")); }

  using Fields = std::vector<std::pair<const char*, QVariant>>;
  void put(const char* key, const Fields& values) {
    db::Table t(data.database(), QString::fromLatin1(key));
    ASSERT_TRUE(t.open());
    t.append();
    for (const auto& [f, v] : values) t[f] = v;
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  }
  // A loan-journal row as the postings write it.
  void zap(const char* ext, const char* pos, const char* kav, const char* dok, const char* ope,
           double kus) {
    ASSERT_TRUE(data.ZapisPohybuZap(QString::fromLatin1(ext), QString::fromLatin1(pos),
                                    QStringLiteral("Stavba"), QString::fromLatin1(kav),
                                    QString::fromLatin1(dok), QString::fromLatin1(ope), 0, 0, kus,
                                    QDate(2026, 12, 15)));
  }
  // A loan ("PUJ"), return ("VRA") or sale-invoice ("FAO") header.
  void header(const char* key, const char* dok, const char* ext, const char* pos, QDate date,
              const char* cen = "A", bool man = false) {
    const bool sale = QLatin1String(key) == QLatin1String("FAO");
    Fields f = {{"HLA_DO1", dok}, {"HLA_ODB", ext}, {"HLA_ODP", pos}, {"HLA_CEN", cen},
                {"HLA_DAT", date}};
    if (sale) {
      f.push_back({"HLA_DZP", date});
    } else {
      f.push_back({"HLA_DVS", date});
      f.push_back({"HLA_MAN", man});
    }
    put(key, f);
  }
};
