/*
 * Converts measured water levels and depths of a well into absolute heights and back, using the
 * height changes stored for the well by date. Both conversions go through GetElevations, which has
 * PrepareStationElevations load the well and GetHeightsAt pick the heights valid on the date. One
 * well is held at a time, in FData and the two current heights. Both datasets must be assigned
 * before a well is loaded, and Missing stands for an unknown height throughout.
 */
#include "app/stnheightmanager.h"

#include "db/betteradodataset.h"
#include "platform/ado/field.h"

TStnHeightManager* StnHeightManager = nullptr;

namespace {

// Used when the dataset of changes has no parameter. The filter text also tells which well is
// loaded, so it must be built the same way everywhere.
const QString WellFilter = QStringLiteral("MesstellenID=");

// A height as stored: 0 (also a null field) means missing.
double StoredHeight(TBetterADODataSet* ds, const QString& field)
{
    const double h = ds->FieldByName(field)->AsFloat();
    return h != 0 ? h : TStnHeightManager::Missing;
}

} // namespace

TStnHeightManager::~TStnHeightManager()
{
    ClearHeights();
}

void TStnHeightManager::Free(TStnHeightManager*& instance)
{
    delete instance;
    instance = nullptr;
}

TBetterADODataSet* TStnHeightManager::AllDataSet() const
{
    if (!FAllStationElevationsDataset)
        throw EDatabaseError(QStringLiteral("Höhenänderungen: keine Datenmenge zugeordnet"));
    return FAllStationElevationsDataset;
}

TBetterADODataSet* TStnHeightManager::CurrentDataSet() const
{
    if (!FCurrentStationElevationDataset)
        throw EDatabaseError(QStringLiteral("Messstellenhöhen: keine Datenmenge zugeordnet"));
    TBetterADODataSet* ds = FCurrentStationElevationDataset;
    if (ds->Parameters().Count() < 1)
        throw EDatabaseError(QStringLiteral("Messstellenhöhen: die Datenmenge hat keinen Parameter"));
    return ds;
}

// Sets the key to -1, which no loaded well can match, so the next valid ID is read anew.
void TStnHeightManager::InitDatasets()
{
    TBetterADODataSet* all = AllDataSet();
    TBetterADODataSet* current = CurrentDataSet();
    current->Parameters()[0]->SetAsInteger(-1);
    if (all->Parameters().Count() == 0) {
        all->SetFilter(WellFilter + QStringLiteral("-1"));
    } else {
        all->Parameters()[0]->SetAsInteger(-1);
        current->Parameters()[0]->SetAsInteger(-1);
    }
}

// Loads the well's changes and current heights unless they are held already. A negative ID resets
// the key and answers false; FData is left as it is, so callers must not read it then.
bool TStnHeightManager::PrepareStationElevations(int stnID)
{
    TBetterADODataSet* all = AllDataSet();
    const bool withParams = all->Parameters().Count() > 0;
    if (stnID < 0) {
        if (withParams)
            all->Parameters()[0]->SetAsInteger(stnID);
        else
            all->SetFilter(WellFilter + QStringLiteral("-1"));
        return false;
    }
    const QString id = QString::number(stnID);
    if (withParams) {
        // The dataset's own parameter (or filter) is the cache key. While it matches, the list is
        // not read again.
        if (all->Parameters()[0]->AsString() == id && all->Active())
            return true;
    } else if (all->Filter() == WellFilter + id && all->Active() && all->Filtered()) {
        return true;
    }

    double rp = Missing;
    double gs = Missing;
    struct Row {
        int stn;
        TDateTime date;
        double mp, gs, fbtm;
    };
    QList<Row> rows;
    // Read everything the new well needs before the list is touched, so a
    // failing dataset leaves the list as it was (and the next call loads
    // again).
    try {
    if (withParams) {
        all->Close();
        all->Parameters()[0]->SetAsInteger(stnID);
        all->Open();
    } else {
        if (!all->Active())
            all->Open();
        all->SetFiltered(false);
        all->SetFilter(WellFilter + id);
        all->SetFiltered(true);
    }
    ReadStationElevations(stnID, rp, gs);
    all->First();
    while (!all->Eof()) {
        // Rows stay in the order the dataset delivers. Gap filling and GetHeightsAt both need
        // ascending dates.
        rows.append({all->FieldByName(QStringLiteral("MesstellenID"))->AsInteger(),
                     all->FieldByName(QStringLiteral("DatumAenderung"))->AsDateTime(),
                     StoredHeight(all, QStringLiteral("NeueHoeheMP")), StoredHeight(all, QStringLiteral("NeueHoeheOKG")),
                     StoredHeight(all, QStringLiteral("FilterBtm"))});
        all->Next();
    }
    } catch (...) {
        // Without this reset the key would name the new well while FData still holds the old one,
        // and the next call would take the shortcut above with the wrong heights.
        if (withParams)
            all->Parameters()[0]->SetAsInteger(-1);
        else
            all->SetFilter(WellFilter + QStringLiteral("-1"));
        throw;
    }

    // Must come before SetStationElevations, because it also resets both current heights to
    // Missing.
    ClearHeights();
    SetStationElevations(rp, gs);
    for (const Row& r : rows)
        AddHeight(r.stn, r.date, r.mp, r.gs, r.fbtm);

    // Fill gaps: a change without a new height keeps the one before it (in
    // date order, so a run of such changes carries the last known height);
    // the newest change without a height has the well's current one. The
    // first change has nothing before it and stays as it is.
    const int n = int(FData.size());
    // With heights 100, Missing, Missing and a current height of 101 the result is 100, 100, 101.
    // A single change is never filled, and the filter bottom is left as stored.
    for (int i = 1; i < n; ++i) {
        TStnHeight* h = FData[i];
        const TStnHeight* prev = FData[i - 1];
        if (i == n - 1) {
            if (h->H_MP() == Missing)
                h->SetH_MP(FStnElevRP);
            if (h->H_GS() == Missing)
                h->SetH_GS(FStnElevGS);
        } else {
            if (h->H_MP() == Missing)
                h->SetH_MP(prev->H_MP());
            if (h->H_GS() == Missing)
                h->SetH_GS(prev->H_GS());
        }
    }
    return true;
}

// Appends at the end, so callers add changes in date order. FData owns the new object until
// ClearHeights.
void TStnHeightManager::AddHeight(int stnID, TDateTime date, double hMP, double hGS, double hFBtm)
{
    auto stored = [](double h) { return h != 0 ? h : Missing; };
    FData.append(new TStnHeight(stnID, date, stored(hMP), stored(hGS), stored(hFBtm)));
}

void TStnHeightManager::ClearHeights()
{
    qDeleteAll(FData);
    FData.clear();
    FCurrentIndex = -1;
    FStnElevRP = Missing;
    FStnElevGS = Missing;
}

// Only a null field counts as missing here; a stored 0 stays a height of 0, unlike in the list of
// changes.
void TStnHeightManager::ReadStationElevations(int stnID, double& hMP, double& hGS)
{
    TBetterADODataSet* ds = CurrentDataSet();
    ds->Close();
    ds->Parameters()[0]->SetAsInteger(stnID);
    ds->Open();
    hMP = Missing;
    hGS = Missing;
    if (ds->IsEmpty())
        return;
    TField* mp = ds->FieldByName(QStringLiteral("HoeheMP"));
    TField* gs = ds->FieldByName(QStringLiteral("HoeheOKG"));
    if (!mp->IsNull())
        hMP = mp->AsFloat();
    if (!gs->IsNull())
        hGS = gs->AsFloat();
}

void TStnHeightManager::SetStationElevations(double hMP, double hGS)
{
    FStnElevRP = hMP;
    FStnElevGS = hGS;
}

// A change is valid from its date until just before the next one. With changes on days 10 and 20,
// day 19 takes the first and day 20 the second; day 5 takes the first one's heights but no filter
// bottom. Without changes the current heights apply.
void TStnHeightManager::GetHeightsAt(TDateTime date, double& hMP, double& hGS, double& hFBtm)
{
    hMP = Missing;
    hGS = Missing;
    hFBtm = Missing;
    if (FData.isEmpty()) {
        hMP = FStnElevRP;
        hGS = FStnElevGS;
        return;
    }
    if (date < FData.first()->Date()) {
        hMP = FData.first()->H_MP();
        hGS = FData.first()->H_GS();
        return;
    }
    FCurrentIndex = -1;
    const TStnHeight* last = FData.last();
    if (date >= last->Date()) {
        hMP = last->H_MP();
        hGS = last->H_GS();
        hFBtm = last->H_FBtm();
        return;
    }
    // The last change was handled above, so here the date lies between two neighbours and i + 1
    // exists.
    for (int i = 0; i + 1 < FData.size(); ++i) {
        if (FData[i]->Date() <= date && date < FData[i + 1]->Date()) {
            hMP = FData[i]->H_MP();
            hGS = FData[i]->H_GS();
            hFBtm = FData[i]->H_FBtm();
            FCurrentIndex = i;
            return;
        }
    }
}

// All three results stay Missing for a negative ID, and also when loading throws.
void TStnHeightManager::GetElevations(int stnID, TDateTime date, double& hMP, double& hGS, double& hFBtm)
{
    hMP = Missing;
    hGS = Missing;
    hFBtm = Missing;
    if (!PrepareStationElevations(stnID))
        return;
    double mp, gs, fb;
    GetHeightsAt(date, mp, gs, fb);
    if (mp != Missing)
        hMP = mp;
    if (gs != Missing)
        hGS = gs;
    hFBtm = fb;
}

// With referredToMP, level and depth are measured downward from the measuring point: hp 100, ht
// 99.5, level 3 and depth 10 give levelSL 97, clearance 2.5 and depthSL 90. Otherwise both are
// absolute already and pass through, and the clearance is taken from hp: level 97 gives 3.
void TStnHeightManager::CalculateLevel_SL(int stnID, TDateTime date, double level, double depth, bool referredToMP,
                                          double& levelSL, double& depthSL, double& filterBottomSL,
                                          double& clearance)
{
    levelSL = Missing;
    depthSL = Missing;
    filterBottomSL = Missing;
    clearance = Missing;
    // Returns before the well is loaded, so the filter bottom stays Missing too.
    if (level == Missing && depth == Missing)
        return;
    double hp, ht, hfb;
    GetElevations(stnID, date, hp, ht, hfb);
    filterBottomSL = hfb;
    // A depth of 0 counts as not given.
    const bool haveDepth = depth != Missing && depth != 0;
    if (!referredToMP) {
        levelSL = level;
        // A clearance needs both the measuring point and a level.
        if (hp != Missing && level != Missing)
            clearance = hp - levelSL;
        if (haveDepth)
            depthSL = depth;
    } else if (hp != Missing) {
        if (level != Missing) {
            levelSL = hp - level;
            if (ht != Missing)
                clearance = ht - levelSL;
        }
        if (haveDepth)
            depthSL = hp - depth;
    }
}

// The inverse for levels measured from the measuring point: hp 100 and levelSL 97 give 3. A level
// above the measuring point comes out negative.
double TStnHeightManager::CalculateLevel_WH(int stnID, TDateTime date, double levelSL)
{
    if (levelSL == Missing)
        return Missing;
    double hp, ht, hfb;
    GetElevations(stnID, date, hp, ht, hfb);
    return hp != Missing ? hp - levelSL : Missing;
}
