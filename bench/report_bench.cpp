// dravix-bench-report: the report engine against QPainter drawing the same
// pages straight, in the same run.
//
//   build/bench/dravix-bench-report            every case
//   build/bench/dravix-bench-report --quick    one short repetition per case
//   build/bench/dravix-bench-report --pdf=FILE writes the loan to FILE and ends
//
// Cases:
//   loan to PDF   a printed loan of 1,000 item lines (about 25 pages): the
//                 layout records its pages (card lookups, blocks, page
//                 breaks) and the PDF backend writes them, against the same
//                 texts, cells and lines drawn straight onto QPdfWriter.
//   preview       the preview window of a 100-page report opened up to its
//                 first page shown, against drawing that one page onto an
//                 image; the pages drawn by then are counted.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/report/canvas.h"
#include "platform/report/fonts.h"
#include "platform/report/preview.h"
#include "platform/report/render.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "rental/tdatapujc.h"
#include "reports/tdatasestavy.h"

namespace {

// Builds one loan in a temporary store, records it once as a document, and times the report engine
// and plain painting on the same content. The setup in main has to come first and in order: the
// store, the recorded loan, the preview document made by repeating its pages, then the precomputed
// drawing calls. The benchmark functions take nothing but their State, so they reach these inputs
// through the globals below. Collector gathers seconds per iteration while the cases run, and main
// compares the best values with the targets. A missed target is only printed; the exit code stays
// 0.
constexpr int kLines = 1000;
constexpr int kPreviewPages = 100;

// A store with the owner, a customer's site, 1,000 cards and one loan of
// one piece of each; DokladObsah holds the loan's content.
struct Store {
  // Declared first so that it is destroyed last: the database kept in this folder goes before the
  // folder does.
  QTemporaryDir dir;
  TData data;
  // Both pointers are filled only after the database has opened. ses is built on *pujc, so it is
  // declared after it and destroyed before it.
  std::unique_ptr<TDataPujc> pujc;
  std::unique_ptr<TDataSestavy> ses;

  // Appends one record to an already open table, sets the named fields and posts it. A refused
  // post throws, so no case runs on a partly filled store.
  static void put(db::Table& t, const std::vector<std::pair<const char*, QVariant>>& v) {
    t.append();
    for (const auto& [f, x] : v) t[f] = x;
    if (!t.post()) throw std::runtime_error(t.lastError().toStdString());
  }

  Store() {
    db::ConnectionSpec spec;
    spec.kind = db::ConnectionSpec::Kind::Embedded;
    spec.folder = dir.path();
    spec.schema = db::ConnectionSpec::Schema::Create;
    if (!data.database().open(spec)) throw std::runtime_error("store");
    pujc = std::make_unique<TDataPujc>(data);
    ses = std::make_unique<TDataSestavy>(data, *pujc);
    data.UzivatelJmeno = QString::fromUtf8("Jan Novák");
    db::Database& d = data.database();
    db::Table vla(d, QStringLiteral("VLA")), ext(d, QStringLiteral("EXT")), exp(d, QStringLiteral("EXP")),
        sor(d, QStringLiteral("SOR"));
    vla.open();
    ext.open();
    exp.open();
    sor.open();
    put(vla, {{"VLA_KRA", "KALVORY"}, {"VLA_FIR", "Kalvory a.s."}, {"VLA_ICO", "12345678"},
              {"VLA_ULI", "Nádražní 5"}, {"VLA_MES", "Brno"}, {"VLA_KOS", "0308"}});
    put(ext, {{"EXT_KOD", "0000001"}, {"EXT_NAC", "Stavby Novák s.r.o."}, {"EXT_ULI", "Dlouhá 1"},
              {"EXT_MES", "Praha"}});
    put(exp, {{"POS_HLA", "0000001"}, {"POS_KOD", "001"}, {"POS_FIR", "Most přes Vltavu"}});
    // One transaction around all the cards avoids a separate commit for each of the 1,000 inserts.
    d.startTransaction();
    for (int i = 0; i < kLines; ++i)
      put(sor, {{"SOR_KAV", QStringLiteral("%1").arg(100000 + i)},
                {"SOR_NAC", QString::fromUtf8("Rám lešení %1").arg(i)},
                {"SOR_HMO", 12.5 + i % 7}});
    d.commit();
    db::Table& h = pujc->ffPujcky;
    h.open();
    // HLA_ODB and HLA_ODP repeat the EXT_KOD and POS_KOD values stored above, which ties the loan
    // to that customer and site.
    put(h, {{"HLA_DO1", "0000000041"}, {"HLA_ODB", "0000001"}, {"HLA_ODP", "001"},
            {"HLA_DVS", QDate(2026, 12, 14)}, {"HLA_DRV", "Petr Kos"}});
    // The index is chosen before findKey because the single key value is looked up in it. This
    // leaves the table standing on the loan.
    h.setIndex(QStringLiteral("DO1"));
    h.findKey({QStringLiteral("0000000041")});
    mem::MemTable& obs = data.DokladObsah;
    obs.open();
    for (int i = 0; i < kLines; ++i) {
      obs.append();
      // The same numbers as SOR_KAV, 100000 to 100999, so each item line has its card.
      obs["DOK_KAV"] = QStringLiteral("%1").arg(100000 + i);
      obs["DOK_NAZ"] = QString::fromUtf8("Rám lešení %1").arg(i);
      obs["DOK_KUS"] = double(1 + i % 9);
      obs.post();
    }
    ses->Sestavy.SystemSetups = false;
  }

  // The loan recorded and written as a PDF file.
  bool loanToPdf(const QString& file) {
    // Number and destination are set on each call because loanRecorded uses the same Sestavy
    // object and leaves it pointing at the preview.
    ses->CisloSestavy = 29;
    ses->Sestavy.DefaultDest = TReportSystem::rdFile;
    ses->Sestavy.OutputFileName = file;
    return ses->Sestavy.Execute();
  }
  // The loan recorded only (to the preview, which is not shown here).
  std::shared_ptr<const report::Document> loanRecorded() {
    ses->CisloSestavy = 29;
    ses->Sestavy.DefaultDest = TReportSystem::rdPreview;
    ses->Sestavy.Execute();
    // Takes the pages of the run just added. The shared pointer keeps them alive while later
    // recordings add further runs.
    return ses->Behy.last().stranky;
  }
};

// Points at the Store local to main, which outlives the benchmark runs.
Store* store = nullptr;
std::shared_ptr<const report::Document> loanDoc, previewDoc;
QString pdfFolder;

// The loan's pages as plain drawing calls at 600 dpi, prepared once.
struct Straight {
  struct Text {
    // Index into Straight::fonts, which keeps the order of the document's own font list.
    int font;
    QPointF at;     // left-aligned text: its baseline start
    QRectF box;     // right-aligned or centred text: its cell, aligned by QPainter
    int flags;      // 0: at a point
    QString text;
  };
  struct Rule {
    QLineF line;
  };
  struct Fill {
    QRectF rect;
    QColor color;
  };
  struct PageCalls {
    std::vector<Text> texts;
    std::vector<Rule> rules;
    std::vector<Fill> fills;
  };
  std::vector<QFont> fonts;
  std::vector<PageCalls> pages;
  QPageLayout layout;
};
Straight straight;

// Does the measuring and scaling ahead of time, so that drawStraight is timed on painting calls
// alone. It appends to the global straight, so it must run once; a second call would double the
// fonts and pages.
void prepareStraight(const report::Document& d) {
  // Device pixels per centimetre, about 236.2; an item 2 cm from the left lands at x = 472.4.
  const double k = 600 / 2.54;
  for (const report::FontSpec& f : d.fonts) straight.fonts.push_back(report::qtFont(f, report::pixelsOf(f.size, k)));
  // Nothing is painted here. The writer only lends its 600 dpi to the font metrics, and that must
  // match k and the resolution in drawStraight.
  QPdfWriter probe(pdfFolder + QStringLiteral("/probe.pdf"));
  probe.setResolution(600);
  for (const report::Page& p : d.pages) {
    Straight::PageCalls calls;
    for (const report::Item& it : p.items) {
      if (it.kind == report::Item::Kind::Line) continue;
      const QRectF r(it.x * k, it.y * k, it.w * k, it.h * k);
      if (it.kind == report::Item::Kind::Cell) {
        if (it.shade) calls.fills.push_back({r, QColor(230, 230, 230)});
        if (it.borders & report::BorderLeft) calls.rules.push_back({QLineF(r.topLeft(), r.bottomLeft())});
        if (it.borders & report::BorderRight) calls.rules.push_back({QLineF(r.topRight(), r.bottomRight())});
        if (it.borders & report::BorderTop) calls.rules.push_back({QLineF(r.topLeft(), r.topRight())});
        if (it.borders & report::BorderBottom) calls.rules.push_back({QLineF(r.bottomLeft(), r.bottomRight())});
      }
      // Tested after the cell branch, so a cell without text still keeps its shade and borders.
      if (it.text.isEmpty() || it.kind == report::Item::Kind::Image) continue;
      const QFontMetricsF fm(straight.fonts[size_t(it.font)], &probe);
      // Centres ascent plus descent in the item's height and steps down to the baseline. With
      // height 100, ascent 60 and descent 20 the baseline lies (100 - 80) / 2 + 60 = 70 below the
      // top.
      const double y = r.top() + (r.height() - fm.ascent() - fm.descent()) / 2 + fm.ascent();
      // A right-aligned cell ends at its right edge less the margin, while for a right-aligned
      // free text x is itself the right end, so its box runs from 0 to x. Everything else starts
      // at the left edge plus the margin.
      const bool right = it.align == report::Align::Right;
      if (it.kind == report::Item::Kind::Cell && right)
        calls.texts.push_back({it.font, {}, r.adjusted(0, 0, -it.margin * k, 0),
                               int(Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip), it.text});
      else if (it.kind == report::Item::Kind::Text && right)
        calls.texts.push_back({it.font, {}, QRectF(0, r.top(), r.left(), r.height()),
                               int(Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip), it.text});
      else
        calls.texts.push_back({it.font, QPointF(r.left() + it.margin * k, y), {}, 0, it.text});
    }
    straight.pages.push_back(std::move(calls));
  }
  // Zero margins put the painter's origin at the corner of the paper, from which the item
  // positions are counted.
  straight.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
}

void drawStraight(const QString& file) {
  QPdfWriter w(file);
  w.setResolution(600);
  // Set before the painter starts, because starting it opens the first page with this layout.
  w.setPageLayout(straight.layout);
  QPainter p(&w);
  QPen pen(Qt::black);
  // 6 pixels at 600 dpi is a hundredth of an inch, about 0.25 mm.
  pen.setWidthF(6);
  for (size_t i = 0; i < straight.pages.size(); ++i) {
    // The painter has already opened page 0; calling newPage for it too would put a blank page in
    // front.
    if (i) w.newPage();
    const auto& page = straight.pages[i];
    // Fills go first so that shading does not cover the texts and rules.
    for (const auto& f : page.fills) p.fillRect(f.rect, f.color);
    // No font has index -1, so the first text of a page sets its font; after that setFont is
    // called only on a change.
    int font = -1;
    p.setPen(Qt::black);
    for (const auto& t : page.texts) {
      if (t.font != font) p.setFont(straight.fonts[size_t(font = t.font)]);
      if (t.flags) p.drawText(t.box, t.flags, t.text);
      else p.drawText(t.at, t.text);
    }
    p.setPen(pen);
    for (const auto& r : page.rules) p.drawLine(r.line);
  }
}

void BM_LoanPdfOurs(benchmark::State& st) {
  // Alternates between two file names, so the folder does not grow with the number of iterations.
  int n = 0;
  for (auto _ : st)
    if (!store->loanToPdf(pdfFolder + QStringLiteral("/ours%1.pdf").arg(n++ % 2))) st.SkipWithError("no PDF");
  // Counted on the loan recorded in main, not on the file just written.
  st.counters["pages"] = double(loanDoc->pageCount());
}

void BM_LoanPdfRaw(benchmark::State& st) {
  int n = 0;
  for (auto _ : st) drawStraight(pdfFolder + QStringLiteral("/raw%1.pdf").arg(n++ % 2));
}

void BM_LoanReplayOnly(benchmark::State& st) {
  int n = 0;
  // Writes the document recorded beforehand, so the time holds no layout work.
  for (auto _ : st)
    report::writePdf(*loanDoc, pdfFolder + QStringLiteral("/replay%1.pdf").arg(n++ % 2));
}

void BM_LoanRecordOnly(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(store->loanRecorded());
}

// Stays -1 if the preview case never runs, for example when a benchmark filter leaves it out; the
// preview verdict is then MISSED.
int drawnAtFirst = -1;

void BM_PreviewOurs(benchmark::State& st) {
  for (auto _ : st) {
    report::PreviewWindow w(previewDoc);
    w.show();
    while (w.pagesDrawn() == 0) QCoreApplication::processEvents();
    drawnAtFirst = w.pagesDrawn();
    // Closing the window is no part of reaching the first page, so it is kept out of the time.
    st.PauseTiming();
    w.close();
    st.ResumeTiming();
  }
  st.counters["drawn"] = drawnAtFirst;
}

void BM_PreviewRaw(benchmark::State& st) {
  const double dpcm = 96 / 2.54;
  for (auto _ : st) {
    // At 96 dpi a centimetre is about 37.8 pixels, which makes an A4 page 793 by 1122 after
    // truncation.
    QImage img(int(21.0 * dpcm), int(29.7 * dpcm), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    report::PagePainter painter(*previewDoc, dpcm);
    painter.paint(p, 0);
    benchmark::DoNotOptimize(img.bits());
  }
}

struct Collector : benchmark::ConsoleReporter {
  // Seconds per iteration, one entry per repetition, under the name given at registration without
  // the suffixes for repetitions and minimum time.
  std::map<std::string, std::vector<double>> seconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    // Aggregates such as mean and median, and runs that ended in an error, are left out. A run of
    // 2 s over 40 iterations is stored as 0.05; the max keeps the divisor from being zero.
    for (const auto& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred)
        seconds[r.run_name.function_name].push_back(
            r.real_accumulated_time / double(std::max<benchmark::IterationCount>(1, r.iterations)));
    ConsoleReporter::ReportRuns(runs);
  }
  // The best repetition: load from elsewhere on the machine only adds time.
  double best(const std::string& name) const {
    auto it = seconds.find(name);
    // 0 stands for no result, which is why main tests the raw times before dividing by them.
    if (it == seconds.end() || it->second.empty()) return 0;
    return *std::min_element(it->second.begin(), it->second.end());
  }
};

std::string ms(double s) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f ms", s * 1e3);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to precede QApplication, which picks its platform plugin when constructed. A value already
  // set in the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ui::Messages::startRecording();
  text::Format::setDecimalSeparator(QLatin1Char(','));
  bool quick = false;
  QString sample;
  // Arguments not recognised below are passed on to the benchmark library, which expects the
  // program name first.
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) quick = true;
    else if (std::strncmp(argv[i], "--pdf=", 6) == 0) sample = QString::fromLocal8Bit(argv[i] + 6);
    else rest.push_back(argv[i]);
  }
  // Repetitions of all cases in random order, so that a change of load on
  // the machine falls on ours and the baseline alike.
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  rest.push_back(interleave);
  int bargc = int(rest.size());
  benchmark::Initialize(&bargc, rest.data());

  QTemporaryDir out;
  pdfFolder = out.path();
  Store s;
  store = &s;
  // Ends before any case is prepared; the exit code tells whether the PDF was written.
  if (!sample.isEmpty()) return s.loanToPdf(QFileInfo(sample).absoluteFilePath()) ? 0 : 1;
  loanDoc = s.loanRecorded();
  {
    // A 100-page report: the loan's pages repeated.
    auto d = std::make_shared<report::Document>(*loanDoc);
    while (d->pageCount() < kPreviewPages) d->pages.push_back(loanDoc->pages[d->pages.size() % loanDoc->pages.size()]);
    // Pages are added in rotation: with 25 in the loan, index 25 repeats page 0 and index 99 page
    // 24. The loan must have at least one page.
    previewDoc = d;
  }
  prepareStraight(*loanDoc);
  // The first preview of the process, with nothing of the window system
  // warmed up yet.
  double cold = 0;
  int coldDrawn = 0;
  {
    // Started before the window is constructed, so construction counts too. This block must stay
    // ahead of the benchmark runs, or the preview would no longer be the first of the process.
    QElapsedTimer t;
    t.start();
    report::PreviewWindow w(previewDoc);
    w.show();
    while (w.pagesDrawn() == 0) QCoreApplication::processEvents();
    cold = t.nsecsElapsed() / 1e9;
    coldDrawn = w.pagesDrawn();
  }

  // A full run takes the best of nine repetitions of at least half a second each.
  const int reps = quick ? 1 : 9;
  const double minTime = quick ? 0.05 : 0.5;
  for (auto* b : {benchmark::RegisterBenchmark("loan_pdf/ours", BM_LoanPdfOurs),
                  benchmark::RegisterBenchmark("loan_pdf/raw", BM_LoanPdfRaw),
                  benchmark::RegisterBenchmark("loan_record/ours", BM_LoanRecordOnly),
                  benchmark::RegisterBenchmark("loan_replay/ours", BM_LoanReplayOnly),
                  benchmark::RegisterBenchmark("preview_first_page/ours", BM_PreviewOurs),
                  benchmark::RegisterBenchmark("preview_first_page/raw", BM_PreviewRaw)})
    b->Unit(benchmark::kMillisecond)->Repetitions(reps)->MinTime(minTime)->ReportAggregatesOnly(false);
  Collector c;
  benchmark::RunSpecifiedBenchmarks(&c);

  // These names must equal the registered ones, since best returns 0 for an unknown name.
  const double pdfOurs = c.best("loan_pdf/ours"), pdfRaw = c.best("loan_pdf/raw");
  const double rec = c.best("loan_record/ours");
  const double replay = c.best("loan_replay/ours");
  const double prevOurs = c.best("preview_first_page/ours"), prevRaw = c.best("preview_first_page/raw");
  std::printf("\n-- report engine (best of %d repetitions)\n", reps);
  // A raw time of 40 ms allows up to 60 ms. Without a raw result the ratio prints as 0.00 and the
  // verdict is MISSED.
  std::printf("loan of %d lines (%d pages) recorded and written to PDF: %s vs QPainter straight %s = %.2fx "
              "(target <= 1.5x; recording alone %s, writing alone %s) %s\n",
              kLines, loanDoc->pageCount(), ms(pdfOurs).c_str(), ms(pdfRaw).c_str(),
              pdfRaw > 0 ? pdfOurs / pdfRaw : 0.0, ms(rec).c_str(), ms(replay).c_str(),
              pdfRaw > 0 && pdfOurs <= 1.5 * pdfRaw ? "ok" : "MISSED");
  // The ratio is for information only. The verdict needs both the best and the cold time under 0.1
  // s, and exactly one page drawn in each.
  std::printf("preview of %d pages up to its first page shown: %s vs one page drawn on an image %s = %.2fx "
              "(target < 100 ms, pages drawn by then: %d; the first one of the process %s, %d drawn) %s\n",
              previewDoc->pageCount(), ms(prevOurs).c_str(), ms(prevRaw).c_str(),
              prevRaw > 0 ? prevOurs / prevRaw : 0.0, drawnAtFirst, ms(cold).c_str(), coldDrawn,
              prevOurs < 0.1 && cold < 0.1 && drawnAtFirst == 1 && coldDrawn == 1 ? "ok" : "MISSED");
  return 0;
}
