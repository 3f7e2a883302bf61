// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"

#include "app/IsInstalled.h"
#include "app/ProgressBar.h"
#include "app/PushButton.h"
#include "app/Samples.h"
#include "core/AppError.h"
#include "core/Constants.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/Procedure.h"
#include "core/RunAside.h"
#include "core/Settings.h"
#include "filelist/FileList.h"
#include "import/SourceCheck.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>
#include <QPixmap>
#include <QScopeGuard>
#include <QtEndian>

namespace {

// The designed layout, in pixels at 96 dots per inch (twips / 15).
constexpr int ClientWidth = 536;
constexpr int ClientHeight = 321;
constexpr int ColumnWidth = 433;

struct ButtonDesign
{
    const char* name;
    const char* caption;
    QRect geometry;
};

// In creation order; the number is the button's designer name.
const ButtonDesign buttonDesigns[] = {
    {"PushButton1", "Add Calc File(s)", {8, 184, 256, 27}},
    {"PushButton2", "Start Importing", {8, 252, 520, 27}},
    {"PushButton3", "Move Up", {471, 8, 57, 80}},
    {"PushButton4", "Add All File(s) In Folder", {272, 184, 256, 27}},
    {"PushButton5", "Move Down", {471, 96, 57, 80}},
    {"PushButton6", "Clear List", {8, 218, 256, 27}},
    {"PushButton7", "Load Sample/Example Files", {272, 218, 256, 27}},
};

QFont arialBold(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

} // namespace

Form1::Form1(PlatformServices services, QString applicationFolder, QWidget* parent)
    : QWidget(parent), m_services(services), m_applicationFolder(std::move(applicationFolder)),
      m_applicationTitle(Constants::ProductTitle.left(39)), m_report(services.dialogs),
      m_listView1(new FileList(*this, this)),
      m_scan(services.files, m_report, [this] { processEvents(); }),
      m_samples(services.settings, m_scan, [this] { processEvents(); }),
      m_actions(*m_listView1, services.dialogs, m_report, services.settings, m_scan, *this,
                m_applicationTitle),
      m_importRun(services.office, services.sourceCheck, m_report), m_heldInput(new HeldInput(this))
{
    createControls();
}

Form1::~Form1() = default;

void Form1::createControls()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(ClientWidth, ClientHeight);
    setFont(arialBold(9));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    setMouseTracking(true);

    m_listView1->setGeometry(8, 8, 456, 169);
    m_listView1->setFont(arialBold(9));
    m_listView1->setApplicationFolder(m_applicationFolder);
    m_listView1->setToolTip(QStringLiteral(
        "Drag and drop files here. Double-click item to remove it. Move | line to right and out "
        "of window to reveal full names."));

    for (const ButtonDesign& design : buttonDesigns) {
        auto* button =
            new PushButton(QLatin1String(design.name), QLatin1String(design.caption), this);
        button->setGeometry(design.geometry);
        button->setFont(arialBold(11.25));
        button->installEventFilter(this);
        m_buttons.push_back(button);
    }
    m_progressBar1 = new ProgressBar(this);
    m_progressBar1->setGeometry(8, 286, 520, 27);
    m_progressBar1->setCaption(QStringLiteral("Progress Bar"));

    connect(&button(1), &QPushButton::clicked, this, [this] { m_actions.PushButton1_Click(); });
    connect(&button(2), &QPushButton::clicked, this, [this] { PushButton2_Click(); });
    connect(&button(3), &QPushButton::clicked, this, [this] { m_actions.PushButton3_Click(); });
    connect(&button(4), &QPushButton::clicked, this, [this] { m_actions.PushButton4_Click(); });
    connect(&button(5), &QPushButton::clicked, this, [this] { m_actions.PushButton5_Click(); });
    connect(&button(6), &QPushButton::clicked, this, [this] { m_actions.PushButton6_Click(); });
    connect(&button(7), &QPushButton::clicked, this, [this] { PushButton7_Click(); });
    // Tab goes through the controls in the order they are created: the list, then the
    // buttons by number.
}

bool Form1::Form_Load()
{
    Procedure p(m_report, Locations::FormLoad);
    p.step(102, [&] { ApplySkin(); });
    const QString handPointer = m_applicationFolder + QStringLiteral("/HAND-M.CUR");
    if (p.test(104, [&] { return Globals::PathExists(handPointer); })) {
        p.step(106, [&] {
            const QPixmap image(handPointer);
            if (!image.isNull()) {
                const QPoint hotSpot = CursorHotSpot(handPointer).value_or(QPoint(-1, -1));
                m_customPointer = QCursor(image, hotSpot.x(), hotSpot.y());
            }
        });
    }
    QString snapshot;
    p.step(108, [&] {
        snapshot = m_services.settings.ReadSetting(QStringLiteral("Snapshot"), QString());
    });
    if (p.test(108, [&] { return snapshot.isEmpty(); }))
        p.step(108, [&] { m_samples.ProvisionSampleList(m_applicationFolder); });
    p.step(126, [&] { setWindowTitle(Constants::ProductTitle); });
    p.step(126, [&] { setWindowIcon(QIcon(QStringLiteral(":/quorvane/quorvane.png"))); });
    p.step(126, [&] { m_applicationTitle = ShortenTitle(Constants::ProductTitle); });
    p.step(128, [&] { m_listView1->setHeaderLabels({QStringLiteral("Calc File(s)")}); });
    p.step(130, [&] { m_listView1->setColumnWidth(0, ColumnWidth); });
    bool present = true;
    p.step(132, [&] {
        present = IsInstalled::CheckOfficeSuite(m_services.officeSuite, m_services.dialogs,
                                                m_services.shell, m_applicationTitle);
    });
    return present;
}

void Form1::ApplySkin()
{
    const QString skin = m_applicationFolder + QStringLiteral("/x/o.cjs");
    if (!QFileInfo(skin).isFile())
        return;
    QPalette scheme = palette();
    scheme.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    setPalette(scheme);
    QFile file(skin);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("The skin \"%1\" could not be read").arg(skin));
    setStyleSheet(QString::fromUtf8(file.readAll()));
}

std::optional<QPoint> Form1::CursorHotSpot(const QString& cursorFile)
{
    // A cursor file starts with a 6-byte directory header (reserved 0, type 2, count) and
    // then one 16-byte entry per image, whose bytes 4 to 7 hold the click point's x and y.
    QFile file(cursorFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(22);
    if (head.size() < 22)
        return std::nullopt;
    auto word = [&](int at) { return qFromLittleEndian<quint16>(head.constData() + at); };
    if (word(0) != 0 || word(2) != 2 || word(4) < 1)
        return std::nullopt;
    return QPoint(word(10), word(12));
}

QString Form1::ShortenTitle(const QString& productTitle)
{
    QString title = productTitle;
    // A title without a space has no word to drop; it stays whole.
    do {
        const qsizetype space = title.lastIndexOf(QLatin1Char(' '));
        if (space < 0)
            break;
        title.truncate(space);
    } while (title.size() > 40);
    return title;
}

void Form1::setPointer(Pointer pointer)
{
    m_pointer = pointer;
    switch (pointer) {
    case Pointer::Default:
        unsetCursor();
        break;
    case Pointer::Hourglass:
        setCursor(Qt::WaitCursor);
        break;
    case Pointer::Custom:
        setCursor(m_customPointer);
        break;
    }
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove && qobject_cast<PushButton*>(watched) && !busy())
        setPointer(Pointer::Custom);
    return QWidget::eventFilter(watched, event);
}

void Form1::mouseMoveEvent(QMouseEvent* event)
{
    // Moves a button ignores arrive here too; only the bare background resets the pointer.
    if (!busy() && !childAt(event->position().toPoint()))
        setPointer(Pointer::Default);
    QWidget::mouseMoveEvent(event);
}

void Form1::closeEvent(QCloseEvent* event)
{
    event->accept();
    // The program ends at once, without its destructors: the office that tries the files
    // first is Quorvane's own and goes now, or it would run on with nobody to end it.
    m_services.sourceCheck.end();
    m_services.shell.endProgram();
}

int Form1::itemCount()
{
    return m_listView1->count();
}

QString Form1::itemText(int position)
{
    return m_listView1->textAt(position);
}

void Form1::setProgressValue(double percent)
{
    m_progressBar1->setPercent(percent);
}

void Form1::setProgressText(const QString& text)
{
    m_progressBar1->setCaption(text);
}

void Form1::processEvents()
{
    // Inside office work (a drop's folder walk, say) nothing held is handed over: it
    // waits for the run's own event point.
    if (!m_heldInput->holding())
        m_heldInput->release();
    QCoreApplication::processEvents();
}

void Form1::whileOfficeWorks(const std::function<void()>& work)
{
    // The window paints meanwhile, but the user's input waits for the run's own event point.
    m_heldInput->setHolding(true);
    const auto holdingEnds = qScopeGuard([this] { m_heldInput->setHolding(false); });
    QEventLoop waiting;
    RunAside(
        work, [&] { waiting.exec(); },
        [&] { QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection); });
}

void Form1::takeInputFromWork()
{
    // The work waits while the window hands over what the user did, which may open a
    // dialog: held input is let through meanwhile, so a dialog takes its clicks.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_heldInput->setHolding(false);
            m_heldInput->release();
            m_heldInput->setHolding(true);
        },
        Qt::BlockingQueuedConnection);
}

void Form1::showMessage(const QString& text)
{
    m_services.dialogs.message(m_applicationTitle, text, MessageStyle::Plain);
}

void Form1::PushButton2_Click()
{
    m_importRun.PushButton2_Click(*this);
    m_heldInput->release();
}

void Form1::PushButton7_Click()
{
    Procedure p(m_report, Locations::LoadSamples);
    p.step(100, [&] {
        m_samples.AddSampleFiles(*m_listView1, m_services.dialogs, m_services.shell,
                                 m_applicationFolder, m_applicationTitle);
    });
}
