// The derived-value update over every well of a large project: 200 wells with
// 20 years of daily water levels (1.46 million) and a height history, 5,000
// sampling events with 20 analyses each (100,000 analyses, a fifth of them in
// a unit that needs a factor, some below the detection limit), filter screens,
// ion sums and ion ratios. The project is built from schema/: SQLite always,
// PostgreSQL when the test server's ODBC data source is announced
// (ORVILEX_PG_DSN, as scripts/test exports it).
//
// Prints the floor of the run: set-based statements (UPDATE ... FROM and
// correlated subqueries) that give the same derived columns; then the update
// through the updater, once for every value in one run and once for empty
// values only (as the imports start it), one run per group of derived values
// so that each group has its own figure; each with its ratio to the floor and
// the number of derived values in which it differs from the floor (must be 0).
//
//   bench_value_update [wells]
#include "app/aqxsettings.h"
#include "app/aqxvalueupdater.h"
#include "app/processobjects.h"
#include "db/transactionhandler.h"
#include "lib/directories.h"
#include "platform/ado/adoconnection.h"
#include "platform/ui/progress.h"

#include "benchsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace benchsupport;

// Together with the number of wells these constants give the table sizes: 200 wells with 7,305
// days each make 1,461,000 levels, and 200 x 25 events x 20 parameters make 100,000 analyses.
const int Years = 20;
const int EventsPerWell = 25;
// The first eight parameters are the ions listed in fill, so a number below 8 would take ions out
// of the sums and ratios.
const int Parameters = 20;

// Fills the freshly built tables. All values derive from the loop counters and none from a random
// source, so SQLite and PostgreSQL get the same rows and two runs can be compared.
void fill(TADOConnection& con, int wells)
{
    // One transaction around the whole fill spares a commit per statement. The inserters live in
    // inner scopes, so their destructors have run before CommitTrans is reached.
    con.BeginTrans();
    {
        TBlockInserter w(con, "INSERT INTO AQX_MSStamm (ID, KennNr, HoeheMP, HoeheOKG, FilterTop, FilterBottom, "
                              "DepthReference) VALUES ");
        // Well 1 gets HoeheMP 100.25, HoeheOKG 99.75, a screen from 6 to 13 and the reference 'G'.
        // The remainder by 3 spreads the cases that floorUpdate tells apart: 'W' counts from
        // HoeheMP, 'G' and null from HoeheOKG.
        for (int i = 1; i <= wells; ++i)
            w.Add(QString("(%1, 'GW-%1', %2, %3, %4, %5, %6)")
                      .arg(i)
                      .arg(100 + i * 0.25, 0, 'f', 2)
                      .arg(99.5 + i * 0.25, 0, 'f', 2)
                      .arg(5 + i % 7)
                      .arg(12 + i % 7)
                      .arg(i % 3 == 0 ? "'W'" : i % 3 == 1 ? "'G'" : "null"));
    }
    {
        // Two height changes for most wells, none for every fifth.
        TBlockInserter h(con, "INSERT INTO AQX_HChange (MesstellenID, DatumAenderung, NeueHoeheMP) VALUES ");
        for (int i = 1; i <= wells; ++i) {
            if (i % 5 == 0)
                continue;
            // Levels are dated 07:00, so the level of 2009-04-01 already counts from this new
            // height.
            h.Add(QString("(%1, '2009-04-01 00:00:00', %2)").arg(i).arg(100.4 + i * 0.25, 0, 'f', 2));
            // A change at noon falls after that day's level: 2016-07-15 still uses the height of
            // 2009, and 2016-07-16 is the first day with the new one.
            h.Add(QString("(%1, '2016-07-15 12:00:00', %2)").arg(i).arg(100.9 + i * 0.25, 0, 'f', 2));
        }
    }
    {
        // Daily levels; every tenth well measured as heights already, a
        // logged depth on every third day.
        TBlockInserter l(con, "INSERT INTO AQX_WStand (ID, MesstellenID, DatumZeit, Wasserstand, BezugMP, LoggedDepth) "
                              "VALUES ");
        const QDate start(2005, 1, 1);
        const int days = start.daysTo(start.addYears(Years));
        int id = 0;
        for (int well = 1; well <= wells; ++well) {
            const bool height = well % 10 == 0;
            for (int d = 0; d < days; ++d) {
                ++id;
                // Runs from 3.00 to 8.22 and starts again after 523 rows. As 523 does not divide
                // 7,305, neighbouring wells begin at different points of the cycle.
                const double level = 3 + (id % 523) * 0.01;
                // Wells 10, 20 and so on store 95 minus the level with BezugMP 'N'. Such values
                // are copied by the update and not subtracted from a measuring-point height.
                l.Add(QString("(%1, %2, '%3 07:00:00', %4, '%5', %6)")
                          .arg(id)
                          .arg(well)
                          .arg(start.addDays(d).toString(Qt::ISODate))
                          .arg(height ? 95 - level : level, 0, 'f', 2)
                          .arg(height ? "N" : "Y")
                          .arg(d % 3 == 0 ? QString::number(level + 0.5, 'f', 2) : QStringLiteral("null")));
            }
        }
    }
    {
        // The eight ions of the balance, then further parameters.
        struct Ion {
            const char* name;
            const char* group;
            // The charge without its sign; the group, C or A, separates cations from anions.
            int valence;
            const char* mol;
            // Has to agree with the numbers that floorUpdate hands to its ion lambda, such as 6
            // for Ca and 7 for Cl. A number that differs there would give 0 for that ion in the
            // ratios.
            int type;
        } ions[] = {{"Ca", "C", 2, "40.08", 6},   {"Mg", "C", 2, "24.31", 11},  {"Na", "C", 1, "22.99", 12},
                    {"K", "C", 1, "39.1", 10},    {"Cl", "A", 1, "35.45", 7},   {"SO4", "A", 2, "96.06", 13},
                    {"HCO3", "A", 1, "61.02", 9}, {"Br", "A", 1, "79.9", 17}};
        TBlockInserter p(con, "INSERT INTO AQX_Paramet (ID, ParameterKuerzel, StandardEinheit, StandardUnitSoil, "
                              "AllowNegative, ParamGroup, ValenceNo, MolMasse, ParamType) VALUES ");
        for (int i = 1; i <= Parameters; ++i) {
            if (i <= 8) {
                const Ion& ion = ions[i - 1];
                p.Add(QString("(%1, '%2', 'mg/l', 'mg/kg', 'N', '%3', %4, %5, %6)")
                          .arg(i)
                          .arg(ion.name, ion.group)
                          .arg(ion.valence)
                          .arg(ion.mol)
                          .arg(ion.type));
            } else {
                // Odd IDs get 'N' and even ones null, which decides what becomes of negative
                // values: parameter 6 above has 'N' and ends at 0, parameter 16 has null here and
                // keeps its negative value.
                p.Add(QString("(%1, 'P%1', 'mg/l', 'mg/kg', %2, null, null, null, null)").arg(i).arg(i % 2 ? "'N'" : "null"));
            }
        }
    }
    // There is no pair for ppm, so analyses in that unit stay without a standard value in the
    // floor.
    con.Execute("INSERT INTO AQX_Umrech (Einheit1, Einheit2, Faktor) VALUES ('µg/l', 'mg/l', 0.001), "
                "('ng/l', 'mg/l', 0.000001), ('mg/g', 'mg/kg', 1000), ('g/l', 'mg/l', 1000)");
    {
        // One pass over the events feeds three tables, so the three inserters stay open side by
        // side and use the same event ID.
        TBlockInserter m(con, "INSERT INTO AQX_MeasDate (ID, MesstellenID, MessDatum, Logger) VALUES ");
        TBlockInserter s(con, "INSERT INTO AQX_Proben (DatumID) VALUES ");
        TBlockInserter a(con, "INSERT INTO AQX_Analysen (DatumID, ParameterID, Messwert, Einheit, Zusatz, Locked) VALUES ");
        int id = 0;
        for (int well = 1; well <= wells; ++well) {
            for (int e = 0; e < EventsPerWell; ++e) {
                ++id;
                // Mostly groundwater, some events of medium 1 and of soil.
                const char* medium = e % 12 == 5 ? "2" : e % 12 == 7 ? "1" : "0";
                // Integer division spreads the events over the years: events 0 and 1 fall in
                // January and February 2005, event 24 in 2005 + 24 * 20 / 25 = 2024, in January
                // again.
                m.Add(QString("(%1, %2, '%3-%4-10 09:30:00', '%5')")
                          .arg(id)
                          .arg(well)
                          .arg(2005 + e * Years / EventsPerWell)
                          .arg(e % 12 + 1, 2, 10, QChar('0'))
                          .arg(medium));
                s.Add(QString("(%1)").arg(id));
                for (int p = 1; p <= Parameters; ++p) {
                    // With 20 parameters, k % 10 equals p % 10, so the case below depends on the
                    // parameter and not on the event: 1 and 11 come in another unit, 4 and 14 in
                    // capitals, 6 and 16 are negative. A parameter count that is no multiple of 10
                    // would mix this differently.
                    const int k = id * Parameters + p;
                    double v = 0.5 + (k % 977) * 0.037;
                    QString unit = QString::fromLatin1(*medium == '2' ? "mg/kg" : "mg/l");
                    switch (k % 10) {
                    // For µg/l the value grows by 1000, so the factor 0.001 brings it back into
                    // the range of the other values.
                    case 1: unit = QString::fromUtf8(*medium == '2' ? "mg/g" : "µg/l"); v *= 1000; break;
                    case 4: unit = *medium == '2' ? "MG/KG" : "MG/L"; break;
                    case 6: v = -v; break; // below the detection limit
                    // Met by parameter 8 when the event ID divides by 3, and by parameter 18 when
                    // it leaves the remainder 1.
                    case 8: if (k % 30 == 8) unit = "ppm"; break; // no factor
                    case 9: if (*medium != '2') { unit = "ng/l"; v *= 1000000; } break;
                    default: break;
                    }
                    // The last field locks parameter 3 (Na) in events whose ID divides by 5, and
                    // parameter 13 in those with the remainder 2. Locked rows stay out of the ion
                    // sums of the floor.
                    a.Add(QString("(%1, %2, %3, '%4', '0', '%5')")
                              .arg(id)
                              .arg(p)
                              .arg(v, 0, 'f', 3)
                              .arg(unit)
                              .arg(k % 50 == 3 ? "Y" : "N"));
                }
            }
        }
    }
    con.CommitTrans();
}

// Goes straight to Qt SQL and past the connection's own Execute, so that layer adds nothing to the
// floor's time. A failed statement ends the program with code 3, because figures from half-filled
// tables would mean nothing.
void exec(TADOConnection& con, const QString& sql)
{
    QSqlQuery q(con.Database());
    if (!q.exec(sql)) {
        std::fprintf(stderr, "statement failed: %s\n%s\n", qPrintable(q.lastError().text()), qPrintable(sql));
        std::exit(3);
    }
}

// Each timed run starts on tidy tables: without the old row versions that
// PostgreSQL keeps after an UPDATE and with fresh statistics there, with the
// write-ahead log written back on SQLite.
void tidy(TADOConnection& con)
{
    // PostgreSQL refuses VACUUM inside a transaction, so no caller may have one open here; fill
    // has committed before the first call.
    exec(con, con.IsPostgreSQL() ? "vacuum analyze" : "pragma wal_checkpoint(TRUNCATE)");
}

// Every derived column back to empty, as after the fill.
void clearDerived(TADOConnection& con)
{
    // The run for empty values fills nothing that is already there, so without this reset it would
    // have no work and show a time near zero.
    exec(con, "update AQX_WStand set Level_SL=null, LoggedDepth_SL=null");
    exec(con, "update AQX_MSStamm set FilterTop_SL=null, FilterBottom_SL=null");
    exec(con, "update AQX_Analysen set ValueStdUnit=null, StdUnit=null");
    exec(con, "update AQX_Proben set SumCations=null, SumAnions=null, SumCationsCeq=null, SumAnionsCeq=null");
    // These rows are removed and not just emptied, since the ratio step inserts them itself; rows
    // left over would collide with the new ones or double them.
    exec(con, "delete from AQX_IonRatios");
    tidy(con);
}

// The time of each group of derived values: levels (with the filter
// screens), analyses in standard units, ion sums and ratios.
struct TParts {
    // Milliseconds. A run over all groups at once is booked under levels alone, so for that run
    // total() is the figure to read.
    qint64 levels = 0, analyses = 0, ions = 0;
    qint64 total() const { return levels + analyses + ions; }
};

// The floor: the same derived columns from set-based statements.
TParts floorUpdate(TADOConnection& con, bool postgres)
{
    // The order of the parts counts: the second analysis statement takes the rows that the first
    // left empty, and ratio rows are inserted for samples whose sums have just been written.
    TParts parts;
    QElapsedTimer t;
    t.start();
    // Filter screens.
    exec(con, "update AQX_MSStamm set FilterTop_SL=case when DepthReference='W' then HoeheMP-FilterTop else "
              "HoeheOKG-FilterTop end where FilterTop<>0 and (DepthReference='W' and HoeheMP is not null or "
              "(DepthReference='G' or DepthReference is null) and HoeheOKG is not null)");
    // A depth of 0 counts as not given and leaves the column null. Well 1 gets 99.75 - 6 = 93.75
    // for the top and 99.75 - 13 = 86.75 for the bottom.
    exec(con, "update AQX_MSStamm set FilterBottom_SL=case when DepthReference='W' then HoeheMP-FilterBottom else "
              "HoeheOKG-FilterBottom end where FilterBottom<>0 and (DepthReference='W' and HoeheMP is not null or "
              "(DepthReference='G' or DepthReference is null) and HoeheOKG is not null)");
    // Levels: copied, or the measuring-point height valid at the level's
    // date minus the value; the heights' validity intervals come from one
    // window over the height changes.
    const QString first = postgres ? "timestamp '1000-01-01 00:00:00'" : "'1000-01-01 00:00:00'";
    // The two far dates close the open ends: HoeheMP holds from the year 1000 to the first change,
    // the last change until 9999. Well 5 has no change and gets one interval over the whole span.
    // PostgreSQL needs typed literals to match the date column in the union.
    const QString last = postgres ? "timestamp '9999-12-31 00:00:00'" : "'9999-12-31 00:00:00'";
    // The intervals include their start and exclude their end, so a level at the very moment of a
    // change matches one height. Well 1 on 2005-01-01: 100.25 - 3.01 = 97.24, logged depth 100.25
    // - 3.51 = 96.74.
    exec(con, "update AQX_WStand set Level_SL=case when AQX_WStand.BezugMP='N' then AQX_WStand.Wasserstand else I.h-"
              "AQX_WStand.Wasserstand end, LoggedDepth_SL=case when AQX_WStand.BezugMP='N' then AQX_WStand.LoggedDepth "
              "else I.h-AQX_WStand.LoggedDepth end from (select S.ID well, S.HoeheMP h, " + first +
                  " dfrom, coalesce((select min(C.DatumAenderung) from AQX_HChange C where C.MesstellenID=S.ID), " +
                  last + ") dto from AQX_MSStamm S union all select C.MesstellenID, C.NeueHoeheMP, C.DatumAenderung, "
                  "coalesce(lead(C.DatumAenderung) over (partition by C.MesstellenID order by C.DatumAenderung), " +
                  last + ") from AQX_HChange C) I where I.well=AQX_WStand.MesstellenID and "
                  "AQX_WStand.DatumZeit>=I.dfrom and AQX_WStand.DatumZeit<I.dto");
    // restart returns the time so far and begins again in one step, so no time is lost between the
    // parts.
    parts.levels = t.restart();
    // Analyses: values in the standard unit copied, the others converted.
    exec(con, "update AQX_Analysen set ValueStdUnit=Messwert, StdUnit=Einheit from AQX_MeasDate M, AQX_Paramet P "
              "where M.ID=AQX_Analysen.DatumID and P.ID=AQX_Analysen.ParameterID and AQX_Analysen.Messwert>=0 and "
              "lower(AQX_Analysen.Einheit)=lower(case when M.Logger in ('0','1') then P.StandardEinheit when M.Logger='2' then P.StandardUnitSoil "
                  "when M.Logger='3' then P.StandardUnitEluat when M.Logger='4' then P.StandardUnitAir end)");
    // The copy above keeps the unit as it was entered, 'MG/L' for instance, while this statement
    // writes the parameter's own spelling. Negative values in the standard unit also arrive here,
    // with the factor 1. Without a factor f is null and the row stays empty.
    exec(con, "update AQX_Analysen set ValueStdUnit=case when Y.v<0 and upper(Y.neg) like '%N%' then 0 else Y.v end, "
              "StdUnit=Y.s from (select X.DatumID, X.ParameterID, X.Messwert*X.f v, X.s, X.neg from (select "
              "A.DatumID, A.ParameterID, A.Messwert, T.s, T.neg, case when lower(T.s)=lower(trim(A.Einheit)) then 1 "
              "else (select U.Faktor from AQX_Umrech U where lower(U.Einheit1)=lower(trim(A.Einheit)) and "
              "lower(U.Einheit2)=lower(T.s) limit 1) end f from AQX_Analysen A, (select M2.ID, P2.ID pid, "
              "P2.AllowNegative neg, trim(case when M2.Logger in ('0','1') then P2.StandardEinheit when "
              "M2.Logger='2' then P2.StandardUnitSoil when M2.Logger='3' then P2.StandardUnitEluat when "
              "M2.Logger='4' then P2.StandardUnitAir end) s from AQX_MeasDate M2, AQX_Paramet P2) T where "
              "T.ID=A.DatumID and T.pid=A.ParameterID and A.Messwert is not null and A.ValueStdUnit is null) X "
              "where X.f is not null) Y where Y.DatumID=AQX_Analysen.DatumID and Y.ParameterID=AQX_Analysen.ParameterID");
    parts.analyses = t.restart();
    // Ion sums of the groundwater samples.
    const QString eq = "A.Messwert/(P.MolMasse/abs(P.ValenceNo))*(case when lower(trim(A.Einheit)) in ('µg/l','ug/l') "
                       "then 0.001 else 1 end)";
    // Molar mass over charge is the mass of one equivalent: for Ca 40.08 / 2 = 20.04, so 40.08
    // mg/l give 2. A sample without a positive, unlocked cation gets null and not 0, since a sum
    // over nulls is null, and is then passed over by the ratio insert.
    exec(con, "update AQX_Proben set SumCations=X.c, SumAnions=X.a, SumCationsCeq=X.ceq, SumAnionsCeq=X.aeq from "
              "(select A.DatumID, sum(case when P.ParamGroup='C' then case when A.Einheit='µg/l' then "
              "A.Messwert*0.001 else A.Messwert end end) c, sum(case when P.ParamGroup<>'C' then case when "
              "A.Einheit='µg/l' then A.Messwert*0.001 else A.Messwert end end) a, sum(case when P.ParamGroup='C' and "
              "P.ValenceNo<>0 and P.MolMasse<>0 then " + eq + " end) ceq, sum(case when P.ParamGroup<>'C' and "
              "P.ValenceNo<>0 and P.MolMasse<>0 then " + eq + " end) aeq from AQX_Analysen A, AQX_Paramet P, "
              "AQX_MeasDate M where M.ID=A.DatumID and M.Logger='0' and A.Messwert>0 and P.ID=A.ParameterID and "
              "P.ParamGroup in ('A','C') and upper(A.Locked)='N' group by A.DatumID) X where "
              "X.DatumID=AQX_Proben.DatumID");
    // Ion ratios of the samples with both sums.
    exec(con, "insert into AQX_IonRatios (Date_ID, Done) select M.ID, 'N' from AQX_MeasDate M, AQX_Proben P where "
              "M.Logger='0' and P.DatumID=M.ID and P.SumCations is not null and P.SumAnions is not null");
    // A missing ion counts as 0; with null, a term such as Na + K would be lost as a whole.
    auto ion = [](int type) {
        return QString("coalesce(sum(case when P.ParamType=%1 then E.q end),0)").arg(type);
    };
    // PostgreSQL rounds to a number of digits for numeric only, hence the cast. A denominator of 0
    // gives null, and so does a ratio that rounds to zero, such as 0.0004.
    auto ratio = [postgres](const QString& num, const QString& den) {
        return QString(postgres ? "case when %2>0 then nullif(round(cast((%1)/(%2) as numeric),3),0) end"
                                : "case when %2>0 then nullif(round((%1)/(%2),3),0) end")
            .arg(num, den);
    };
    // Done changes from 'N' to 'Y' where at least one ion contributes. Unlike the sums, this
    // statement does not look at Locked, so a locked Na value still enters its ratios.
    exec(con, "update AQX_IonRatios set Mg_Ca=" + ratio("X.mg", "X.ca") + ", Na_Mg=" + ratio("X.na", "X.mg") +
                  ", NaK_Cl=" + ratio("X.na+X.k", "X.cl") + ", Cl_SO4=" + ratio("X.cl", "X.so4") +
                  ", Cl_Na=" + ratio("X.cl", "X.na") + ", CaMg_NaK=" + ratio("X.ca+X.mg", "X.na+X.k") +
                  ", Na_K=" + ratio("X.na", "X.k") + ", Cl_Br=" + ratio("X.cl", "X.br") +
                  ", HCO3_ClSO4=" + ratio("X.hco3", "X.cl+X.so4") + ", K_Ca=" + ratio("X.k", "X.ca") +
                  ", Done='Y' from (select E.ID, " + ion(6) + " ca, " + ion(7) + " cl, " + ion(9) + " hco3, " +
                  ion(10) + " k, " + ion(11) + " mg, " + ion(12) + " na, " + ion(13) + " so4, " + ion(17) +
                  " br, sum(E.q) total from (select M.ID, A.ParameterID, case when A.Messwert<0 or P.ValenceNo=0 or "
                  "P.MolMasse=0 then 0 else coalesce(" + eq + ",0) end q from AQX_Analysen A, AQX_Paramet P, "
                  "AQX_MeasDate M where M.Logger='0' and A.DatumID=M.ID and P.ID=A.ParameterID and P.ParamType in "
                  "(6,7,9,10,11,12,13,17)) E, AQX_Paramet P where P.ID=E.ParameterID group by E.ID) X where "
                  "X.ID=AQX_IonRatios.Date_ID and X.total>0");
    parts.ions = t.elapsed();
    return parts;
}

// Every derived column, row by row in key order.
QList<QVariantList> derived(TADOConnection& con)
{
    // mismatches compares by position, so the sort by key is required in these queries. The table
    // name in front of each row shows where a difference lies.
    struct Query {
        const char* table;
        const char* sql;
    } queries[] = {
        {"AQX_WStand", "select ID, Level_SL, LoggedDepth_SL from AQX_WStand order by ID"},
        {"AQX_MSStamm", "select ID, FilterTop_SL, FilterBottom_SL from AQX_MSStamm order by ID"},
        {"AQX_Analysen", "select DatumID, ParameterID, ValueStdUnit, StdUnit from AQX_Analysen order by DatumID, ParameterID"},
        {"AQX_Proben", "select DatumID, SumCations, SumAnions, SumCationsCeq, SumAnionsCeq from AQX_Proben order by DatumID"},
        {"AQX_IonRatios", "select Date_ID, Done, Mg_Ca, Na_Mg, NaK_Cl, Cl_SO4, Cl_Na, CaMg_NaK, Na_K, Cl_Br, HCO3_ClSO4, K_Ca from "
         "AQX_IonRatios order by Date_ID"},
    };
    QList<QVariantList> out;
    for (const Query& query : queries) {
        QSqlQuery q(con.Database());
        // Lets the driver drop rows that have been read, which matters with 1.46 million levels.
        q.setForwardOnly(true);
        q.exec(QString::fromLatin1(query.sql));
        while (q.next()) {
            QVariantList row{QString::fromLatin1(query.table)};
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            out << row;
        }
    }
    return out;
}

// Values compare as numbers (the statements carry 15 significant digits);
// texts as texts.
bool sameValue(const QVariant& a, const QVariant& b)
{
    // Null equals null alone: a 0 written where the floor left the column empty is a mismatch.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA);
    const double y = b.toDouble(&okB);
    // The tolerance is relative above 1 and absolute below, about 1e-10 for a level of 97.24.
    // Units are no numbers and fall through to the text comparison, where 'MG/L' and 'mg/l'
    // differ.
    if (okA && okB)
        return std::fabs(x - y) <= 1e-12 * std::max(1.0, std::max(std::fabs(x), std::fabs(y)));
    return a.toString() == b.toString();
}

// The result of the update comes first and the floor second, as the printed text names them in
// this order. The difference in length is counted, then the common part is compared by position,
// so one row missing in the middle makes the rows after it differ too.
int mismatches(const QList<QVariantList>& a, const QList<QVariantList>& b, const char* name)
{
    int count = std::abs(int(a.size() - b.size()));
    for (int i = 0; i < std::min(a.size(), b.size()); ++i) {
        bool same = a[i].size() == b[i].size();
        for (int c = 0; same && c < a[i].size(); ++c)
            same = sameValue(a[i][c], b[i][c]);
        // The short circuit counts differing rows only, and printing stops once the count passes
        // 5, with the difference in length included.
        if (!same && ++count <= 5) {
            QStringList x, y;
            for (const QVariant& v : a[i])
                x << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            for (const QVariant& v : b[i])
                y << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            std::printf("%-10s differs: update %s | floor %s\n", name, qPrintable(x.join('|')), qPrintable(y.join('|')));
        }
    }
    return count;
}

// One update of every well through the updater: every value in one run, or
// (everyValue false) only empty values, one run per group of derived values.
TParts runUpdater(TADOConnection& con, const QString& format, bool everyValue)
{
    // The position in this array decides the field of TParts further down: 0 levels, 1 analyses, 2
    // ions.
    const TUpdateDatatypeSet groups[] = {{udtLevel, udtFilterScreen}, {udtAnalysis}, {udtIonBalance}};
    TParts parts;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 3; ++i) {
        // The first group needs no tidying because clearDerived ended with it. Restarting the
        // clock afterwards keeps the tidying out of the figure.
        if (i > 0) {
            tidy(con);
            t.restart();
        }
        TAQXValueUpdater updater(&con);
        NullProgress bar;
        updater.SetDBFormat(format);
        updater.SetProgressBar(&bar);
        updater.SetUpdateIonBalance(true);
        updater.SetUpdateAll(everyValue);
        updater.SetUpdateDatatypes(everyValue ? TUpdateDatatypeSet{udtLevel, udtAnalysis, udtIonBalance, udtFilterScreen}
                                              : groups[i]);
        updater.Execute(false);
        // Taken before the updater and the progress bar are destroyed, so their clean-up is not
        // timed.
        const qint64 ms = t.restart();
        if (everyValue) {
            parts.levels = ms;
            break;
        }
        (i == 0 ? parts.levels : i == 1 ? parts.analyses : parts.ions) = ms;
    }
    return parts;
}

void runOne(const char* name, TADOConnection& con, const QString& format, int wells)
{
    QElapsedTimer t;
    t.start();
    fill(con, wells);
    const qint64 fillMs = t.elapsed();
    tidy(con);

    // The floor comes first and its result is held in memory, since clearDerived wipes the columns
    // before the updater runs.
    const TParts floor = floorUpdate(con, format == QLatin1String("POSTGRESQL"));
    const QList<QVariantList> expected = derived(con);
    int nonEmpty = 0;
    for (const QVariantList& row : expected)
        for (int c = 2; c < row.size(); ++c)
            nonEmpty += row[c].isNull() ? 0 : 1;

    // Also switches the process-wide SQL dialect, so it is needed again for the second database of
    // the same process.
    AQXSettings->SetDBFormat(format);
    // Failed statements are counted only while the handler records them.
    TransactionHandler->SetLogErrors(true);
    // The list of the handler lasts longer than one database; the difference gives the failures of
    // this one.
    const qsizetype errorsBefore = TransactionHandler->Errors().size();
    auto ratio = [](qint64 a, qint64 b) { return b > 0 ? double(a) / double(b) : 0.0; };
    std::printf("%-10s wells %d, derived rows %lld with %d values, fill %.1f s\n", name, wells,
                static_cast<long long>(expected.size()), nonEmpty, fillMs / 1000.0);
    std::printf("%-10s floor (set-based statements) %.2f s: levels and screens %.2f, analyses %.2f, ion balance %.2f\n",
                name, floor.total() / 1000.0, floor.levels / 1000.0, floor.analyses / 1000.0, floor.ions / 1000.0);
    for (bool everyValue : {true, false}) {
        clearDerived(con);
        const TParts run = runUpdater(con, format, everyValue);
        const int differ = mismatches(derived(con), expected, name);
        if (everyValue)
            std::printf("%-10s update, every value: %.2f s | ratio update/floor %.2f (target <= 3) | mismatches %d "
                        "(must be 0)\n",
                        name, run.total() / 1000.0, ratio(run.total(), floor.total()), differ);
        else
            std::printf("%-10s update, empty values: %.2f s (levels and screens %.2f = %.2fx, analyses %.2f = %.2fx, "
                        "ion balance %.2f = %.2fx) | ratio update/floor %.2f | mismatches %d (must be 0)\n",
                        name, run.total() / 1000.0, run.levels / 1000.0, ratio(run.levels, floor.levels),
                        run.analyses / 1000.0, ratio(run.analyses, floor.analyses), run.ions / 1000.0,
                        ratio(run.ions, floor.ions), ratio(run.total(), floor.total()), differ);
    }
    std::printf("%-10s failed statements %lld\n", name,
                static_cast<long long>(TransactionHandler->Errors().size() - errorsBefore));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // atoi returns 0 for text that is no number, and fill then writes no wells.
    const int wells = argc > 1 ? std::atoi(argv[1]) : 200;
    QTemporaryDir dir;
    // Points the program path into the temporary folder before the process objects exist, so that
    // lookups beside the program end there from the start.
    SetExecutablePath(dir.filePath(QStringLiteral("orvilex")));
    CreateProcessObjects();
    // The schema script runs on the connection first, so fill meets existing, empty tables.
    const TConnectionRun run = [&](TADOConnection& con, const char* label, const QString& format) {
        runScript(con, schemaScript(format));
        runOne(label, con, format, wells);
    };
    onSqlite(dir, run);
    onPostgres(run);
    // Comes after the last run because runOne works with AQXSettings and TransactionHandler.
    FreeProcessObjects();
    return 0;
}
