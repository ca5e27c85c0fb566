/*
 * Builds the principle menu on LessonWindow: eight hotspot rows, each mapped to the lesson it
 * opens, with row 6 as the return. A click looks up the row's lesson and either closes the menu or
 * calls openLesson, which the constructor points at runLesson. runLesson runs each window-based
 * lesson modally in a fresh instance and hands the three movie lessons to their open functions.
 */
#include "frmyl.h"

#include "EmbeddedClipLesson.h"
#include "FlashLessons.h"
#include "platform/ShapeOutline.h"
#include "resources/Theme.h"
#include "frmclutch.h"
#include "frmdwyl.h"


using lessons::HotspotDesign;

namespace {

constexpr int Left = 9840;

const std::array<frmyl::Row, 8> Rows{{
    {{0, Left, 2100, 334, 340}, frmyl::Lesson::Gears},
    {{1, Left, 2715, 335, 341}, frmyl::Lesson::Hydraulic},
    {{2, Left, 3330, 336, 342}, frmyl::Lesson::Electrical},
    {{3, Left, 3930, 337, 343}, frmyl::Lesson::Clutch},
    {{4, Left, 4545, 338, 344}, frmyl::Lesson::Brake},
    {{5, Left, 5160, 339, 345}, frmyl::Lesson::PowerFlow},
    {lessons::returnHotspot(6), frmyl::Lesson::None},
    {{7, Left, 5790, 333, 347}, frmyl::Lesson::OneWayClutch},
}};

const std::array<HotspotDesign, 8> Hotspots = lessons::hotspotsOf(Rows);

lessons::LessonLayout screenLayout()
{
    lessons::LessonLayout l;
    l.objectName = "frmyl";
    l.caption = QStringLiteral("别克4T65E自动变速箱--<原理介绍>");
    l.look = art::LessonScreen::PrincipleMenu;
    l.remarkLeft = -1;
    l.escapeCloses = true;
    return l;
}

// Each lesson is a new window: a closed one keeps nothing.
template <typename Screen>
void runModal(QWidget *parent)
{
    Screen screen(parent);
    screen.exec();
}

} // namespace

const std::array<frmyl::Row, 8> &frmyl::rows() { return Rows; }

frmyl::frmyl(QWidget *parent) : LessonWindow(screenLayout(), Hotspots, parent)
{
    Shape1 = new platform::ShapeOutline(this, art::theme::Navy);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(rect());
    // Clicks go through openLesson rather than calling runLesson directly, so a replacement
    // function intercepts every lesson a click would open.
    openLesson = [this](Lesson lesson) { runLesson(lesson); };
}

void frmyl::resizeEvent(QResizeEvent *event)
{
    LessonWindow::resizeEvent(event);
    // The outline always covers the whole window, so it follows every resize.
    Shape1->setGeometry(rect());
}

void frmyl::hotspotClicked(int index)
{
    const Lesson lesson = Rows[size_t(index)].opens;
    // Row 6, the return arrow, maps to Lesson::None. The index is used unchecked and must be below
    // 8.
    if (lesson == Lesson::None) {
        close();
        return;
    }
    openLesson(lesson);
}

void frmyl::runLesson(Lesson lesson)
{
    switch (lesson) {
    case Lesson::Gears: runModal<frmdwyl>(this); break;
    case Lesson::Clutch: runModal<frmlhqyl>(this); break;
    case Lesson::Brake: runModal<frmzdqyl>(this); break;
    case Lesson::OneWayClutch: runModal<frmclutch>(this); break;
    case Lesson::Hydraulic: lessons::openHydraulicLesson(this); break;
    case Lesson::Electrical: lessons::openElectricalLesson(this); break;
    // Hydraulic, Electrical and PowerFlow go to the open functions rather than runModal, since
    // their windows are MovieLesson dialogs built from a design table and not lesson classes.
    case Lesson::PowerFlow: lessons::openPowerFlowLesson(this); break;
    case Lesson::None: break;
    }
}
