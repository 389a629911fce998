#pragma once
// The wait sheet of the cached source pages: "しばらくお待ちください" over a
// progress bar.
class QLabel;
class QProgressBar;
class QWidget;

struct TConfigTvChWaitSheet {
    QWidget* Sheet = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* PBar = nullptr;
};

// A wait sheet whose bar runs from 0 to barMax.
TConfigTvChWaitSheet BuildWaitSheet(int barMax);
