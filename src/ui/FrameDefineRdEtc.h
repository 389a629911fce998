#pragma once
// The capability switches of one recorder model.
#include <QWidget>

class QCheckBox;
class TDataDefineRdItem;

class TFrameDefineRdEtc : public QWidget {
    Q_OBJECT

public:
    explicit TFrameDefineRdEtc(QWidget* parent = nullptr);

    TDataDefineRdItem* Definition = nullptr;   // the model shown (not owned); nullptr: none

    // The boxes from Definition's switches (all clear without one).
    void ShowSwitches();

    QCheckBox* ChkBoxChapterDvd;
    QCheckBox* ChkBoxFolder;
    QCheckBox* ChkBoxAspect;
    QCheckBox* ChkBoxChapMultiVoice;
    QCheckBox* ChkBoxChapSilent;
};
