#pragma once
// A fresh store with the central and the rental data modules, today fixed
// at 15.12.2026, and the user's documents folder in the test's own folder.

#include <QDir>
#include <optional>

#include "rental/tdatapujc.h"
#include "tests/core/tdatafixture.h"
#include "tests/support/home.h"

class PujcFixture : public TDataFixture {
 protected:
  TDataPujc pujc{data};
  std::optional<TestHome> home_;
  // What the routines of a test have to say, in order.
  Zpravy zpravy;

  void SetUp() override {
    TDataFixture::SetUp();
    home_.emplace(QDir(dir.path()));
  }
  void TearDown() override {
    home_.reset();
    TDataFixture::TearDown();
  }

  QString documents() const { return home_->documents(); }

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
