#pragma once
// The stored tables of the central data module: component name and
// catalogue key.
#define TDATA_TABLES(X)                 \
  X(ffSortiment, "SOR")                 \
  X(ffSklad, "SKL")                     \
  X(ffDenik, "DEN")                     \
  X(ffDenikPujc, "DEP")                 \
  X(ffZapujDen, "ZAP")                  \
  X(ffSkladPujc, "SKP")                 \
  X(ffCiselnik, "CIS")                  \
  X(ffPrecHlav, "PRH")                  \
  X(ffPrecPol, "PRP")                   \
  X(ffInveHlav, "IHL")                  \
  X(ffInvePol, "IPL")                   \
  X(ffInveSkl, "IPS")                   \
  X(ffInveTyp, "INT")                   \
  X(ffOdberatele, "EXT")                \
  X(ffOdbPob, "EXP")                    \
  X(ffDodavatele, "DOD")                \
  X(ffMaska, "MAS")                     \
  X(ffProdejny, "ORG")                  \
  X(ffSlevaSkupina, "SLS")              \
  X(ffSlevaKarta, "SLK")                \
  X(ffTypOdberatele, "ESK")             \
  X(ffTypSlevOdb, "ESL")                \
  X(ffObchodnici, "OBC")                \
  X(ffDelProv, "DPR")                   \
  X(ffSortiSkup, "SSK")                 \
  X(ffSortiDruh, "SDR")                 \
  X(ffSortiPodSkp, "SPK")               \
  X(ffSortiVyrobce, "SVR")              \
  X(ffMjeJed, "MJE")                    \
  X(ffCeniky, "CEN")                    \
  X(ffFormaUhrady, "FUH")               \
  X(ffFormaDopravy, "FDO")              \
  X(ffTypVydeje, "TYP")                 \
  X(ffFinOperace, "FIN")                \
  X(ffTypySlevFaktura, "FTS")           \
  X(ffTypPlatby, "BPT")                 \
  X(ffFaktury, "FAK")                   \
  X(ffDobropisy, "DOB")                 \
  X(ffVratky, "VRD")                    \
  X(ffUctenky, "UCE")                   \
  X(ffVycetky, "VCT")                   \
  X(ffObjHlav, "OBJ")                   \
  X(ffProformy, "PRF")                  \
  X(ffZakVydejky, "VMA")                \
  X(ffFakZakazky, "FMA")                \
  X(ffFakZakInt, "FMI")                 \
  X(ffObjPol, "OBP")                    \
  X(ffBlokacePolozky, "BLO")            \
  X(ffNabPol, "NAP")                    \
  X(ffPodklPol, "POP")                  \
  X(ffFaktSlevy, "FAS")                 \
  X(ffVypisy, "VYP")                    \
  X(ffPokladna, "PLA")                  \
  X(ffPoznamky, "POZ")                  \
  X(ffUzivatele, "USR")                 \
  X(ffUziPrava, "URS")                  \
  X(ffUzivSkup, "UGR")                  \
  X(ffUziPopPrav, "URT")                \
  X(ffVlastnik, "VLA")                  \
  X(ffHlasky, "MSG")                    \
  X(ffSemafor, "SYS")

// Tables with an open and a close routine: open name, close name, table.
#define TDATA_OPENCLOSE(X)                                  \
  X(OpenffSor, CloseffSor, ffSortiment)                     \
  X(OpenffSkl, CloseffSkl, ffSklad)                         \
  X(OpenffSklPujc, CloseffSklPujc, ffSkladPujc)             \
  X(OpenffDen, CloseffDenik, ffDenik)                       \
  X(OpenffDep, CloseffDenikPuj, ffDenikPujc)                \
  X(OpenffZapujDen, CloseffZapujDen, ffZapujDen)            \
  X(OpenffOdb, CloseffOdb, ffOdberatele)                    \
  X(OpenffPos, CloseffPos, ffOdbPob)                        \
  X(OpenffFak, CloseffFak, ffFaktury)                       \
  X(OpenffDob, CloseffDob, ffDobropisy)                     \
  X(OpenffFakZak, CloseffFakZak, ffFakZakazky)              \
  X(OpenffFakZakInt, CloseffFakZakInt, ffFakZakInt)         \
  X(OpenffFakSle, CloseffFakSle, ffFaktSlevy)               \
  X(OpenffZakVyd, CloseffZakVyd, ffZakVydejky)              \
  X(OpenffUce, CloseffUce, ffUctenky)                       \
  X(OpenffVct, CloseVct, ffVycetky)                         \
  X(OpenffObj, CloseffObj, ffObjHlav)                       \
  X(OpenffObp, CloseffObp, ffObjPol)                        \
  X(OpenffBlp, CloseffBlp, ffBlokacePolozky)                \
  X(OpenffNap, CloseffNap, ffNabPol)                        \
  X(OpenffIhl, CloseIhl, ffInveHlav)                        \
  X(OpenffIpl, CloseffIpl, ffInvePol)                       \
  X(OpenffIps, CloseffIps, ffInveSkl)                       \
  X(OpenffPrp, CloseffPrp, ffPrecPol)                       \
  X(OpenffVyp, CloseffVyp, ffVypisy)
