#pragma once
// Height history of one well: the changes of its measuring-point, ground and
// filter-bottom heights (AQX_HChange) in date order, with gaps filled, and
// the heights valid at a given date. -999 marks a height that is missing.
//
// The owner binds two datasets before the first use:
//   AllStationElevationsDataset: MesstellenID, DatumAenderung, NeueHoeheMP,
//     NeueHoeheOKG, FilterBtm ordered by DatumAenderung; either one parameter
//     (the well ID) or none, then it holds every well's changes and is
//     filtered with "MesstellenID=<id>";
//   CurrentStationElevationDataset: one parameter (the well ID) and the
//     well's HoeheMP and HoeheOKG.

#include "platform/rtl/sysutils.h"

#include <QList>

class TBetterADODataSet;

class TStnHeight {
public:
    TStnHeight(int stnID, TDateTime date, double hMP, double hGS, double hFBtm)
        : FStnID(stnID), FDate(date), FH_MP(hMP), FH_GS(hGS), FH_FBtm(hFBtm)
    {
    }
    int Station_ID() const { return FStnID; }
    TDateTime Date() const { return FDate; }
    double H_MP() const { return FH_MP; }
    void SetH_MP(double value) { FH_MP = value; }
    double H_GS() const { return FH_GS; }
    void SetH_GS(double value) { FH_GS = value; }
    double H_FBtm() const { return FH_FBtm; }
    void SetH_FBtm(double value) { FH_FBtm = value; }

private:
    int FStnID;
    TDateTime FDate;
    double FH_MP;
    double FH_GS;
    double FH_FBtm;
};

class TStnHeightManager {
public:
    static constexpr double Missing = -999;

    TStnHeightManager() = default;
    ~TStnHeightManager();
    TStnHeightManager(const TStnHeightManager&) = delete;
    TStnHeightManager& operator=(const TStnHeightManager&) = delete;
    static void Free(TStnHeightManager*& instance);

    // The loaded history of the current well, ascending by date (owned).
    const QList<TStnHeight*>& Data() const { return FData; }
    double StnElevRP() const { return FStnElevRP; }
    double StnElevGS() const { return FStnElevGS; }

    TBetterADODataSet* AllStationElevationsDataset() const { return FAllStationElevationsDataset; }
    void SetAllStationElevationsDataset(TBetterADODataSet* value) { FAllStationElevationsDataset = value; }
    TBetterADODataSet* CurrentStationElevationDataset() const { return FCurrentStationElevationDataset; }
    void SetCurrentStationElevationDataset(TBetterADODataSet* value) { FCurrentStationElevationDataset = value; }

    // Puts both datasets on the well -1, so that the next
    // PrepareStationElevations loads again. Nothing is queried.
    void InitDatasets();
    // Loads the history of the well unless it is loaded already; false for a
    // well ID below 0 (the list then stays as it is).
    bool PrepareStationElevations(int stnID);
    // The heights of the well at the date; -999 for what is missing.
    void GetElevations(int stnID, TDateTime date, double& hMP, double& hGS, double& hFBtm);
    // Level, depth, filter bottom and clearance relative to sea level from a
    // level and a depth value (-999: none); referredToMP: the values are
    // depths below the measuring point.
    void CalculateLevel_SL(int stnID, TDateTime date, double level, double depth, bool referredToMP,
                           double& levelSL, double& depthSL, double& filterBottomSL, double& clearance);
    // Depth below the measuring point of a level relative to sea level; -999
    // when the level or the measuring-point height is missing.
    double CalculateLevel_WH(int stnID, TDateTime date, double levelSL);

    // The heights valid at the date from the loaded history.
    void GetHeightsAt(TDateTime date, double& hMP, double& hGS, double& hFBtm);

private:
    void AddHeight(int stnID, TDateTime date, double hMP, double hGS, double hFBtm);
    void ClearHeights();
    void ReadStationElevations(int stnID, double& hMP, double& hGS);
    void SetStationElevations(double hMP, double hGS);
    TBetterADODataSet* AllDataSet() const;
    TBetterADODataSet* CurrentDataSet() const;

    QList<TStnHeight*> FData;
    int FCurrentIndex = -1;
    double FStnElevRP = 0;
    double FStnElevGS = 0;
    TBetterADODataSet* FAllStationElevationsDataset = nullptr;
    TBetterADODataSet* FCurrentStationElevationDataset = nullptr;
};

// The process-wide height history, created at start-up and freed at exit.
extern TStnHeightManager* StnHeightManager;
