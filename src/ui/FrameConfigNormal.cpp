/*
 * Shows two day counts from Config->Normal in read-only edits that change only through their
 * TUpDown controls. Each click stores the control's Position in Config and then rewrites the edits
 * from Config. ShowConfig sets both positions from the settings and then shows the values.
 */
#include "ui/FrameConfigNormal.h"

#include <string>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/DataConfig.h"
#include "ui/FormTools.h"
#include "ui/UpDown.h"

namespace {

// Read-only, so the number changes only through the up-down control beside it.
QLineEdit* DayEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    edit->setFixedWidth(28);
    return edit;
}

}  // namespace

TFrameConfigNormal::TFrameConfigNormal(QWidget* parent)
    : QWidget(parent), EditReadDay(DayEdit(this)), UpDownReadDay(new TUpDown(3, 7, this)),
      EditOldDay(DayEdit(this)), UpDownOldDay(new TUpDown(0, 7, this))
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(6);
    grid->addWidget(new QLabel(ui::Q("番組取得日数"), this), 0, 0);
    grid->addWidget(EditReadDay, 0, 1);
    grid->addWidget(UpDownReadDay, 0, 2);
    grid->addWidget(new QLabel(ui::Q("日"), this), 0, 3);
    grid->addWidget(new QLabel(ui::Q("番組保存日数"), this), 1, 0);
    grid->addWidget(EditOldDay, 1, 1);
    grid->addWidget(UpDownOldDay, 1, 2);
    grid->addWidget(new QLabel(ui::Q("日"), this), 1, 3);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(2, 1);

    connect(UpDownReadDay, &TUpDown::Clicked, this, ui::Guarded([this] { UpDownReadDayClick(); }));
    connect(UpDownOldDay, &TUpDown::Clicked, this, ui::Guarded([this] { UpDownOldDayClick(); }));
}

void TFrameConfigNormal::ShowConfig()
{
    // The positions are set before ShowValues, which shows the Config values rather than the
    // positions.
    UpDownReadDay->SetPosition(Config->Normal.ReadDay);
    UpDownOldDay->SetPosition(Config->Normal.OldDay);
    ShowValues();
}

void TFrameConfigNormal::ShowValues()
{
    EditReadDay->setText(QString::number(Config->Normal.ReadDay));
    EditOldDay->setText(QString::number(Config->Normal.OldDay));
}

void TFrameConfigNormal::UpDownReadDayClick()
{
    // The stored value comes from the control's position, and the edit is then rewritten from
    // Config.
    Config->Normal.ReadDay = UpDownReadDay->Position();
    ShowValues();
}

void TFrameConfigNormal::UpDownOldDayClick()
{
    Config->Normal.OldDay = UpDownOldDay->Position();
    ShowValues();
}
