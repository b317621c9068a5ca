#include "Uplift/MainWnd.h"

#include "base/Log.h"
#include "platform/CodePage.h"
#include "platform/Process.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>

#include <algorithm>
#include <cctype>

namespace uplift {

const QRect kTextRects[3] = {QRect(QPoint(57, 51), QPoint(258, 66)), QRect(QPoint(57, 96), QPoint(196, 119)),
                             QRect(QPoint(196, 96), QPoint(281, 119))};
const QRect kProgressRect(QPoint(14, 69), QPoint(464, 76));

namespace {

constexpr char kWindowTitle[] = "Lumeno更新器v1.0";
constexpr char kLabelText[] = "Lumeno安装文件下载地址：";
constexpr char kLinkText[] = "官网地址";
constexpr char kBackgroundFile[] = "d_bg.png";
constexpr char kLineFile[] = "d_line.png";
constexpr char kCloseStripFile[] = "d_close.png";
constexpr char kButtonStripFile[] = "d_btn.png";
constexpr char kTextFont[] = "WenQuanYi Zen Hei";  // a CJK face in place of the system's 12-pixel Song face
constexpr int kTextPixels = 12;
constexpr QRgb kLinkColour = 0xFF0000FF;  // blue
enum StripFrame { kFrameNormal = 0, kFrameFocused = 1, kFramePressed = 2 };

}  // namespace

// An owner-drawn button: the window draws its strip frame; the button only
// takes clicks, focus and presses, and asks the window to repaint it.
class SkinButton : public QAbstractButton {
public:
    SkinButton(QWidget* parent, int id) : QAbstractButton(parent), id_(id) {
        setFocusPolicy(Qt::TabFocus);
        connect(this, &QAbstractButton::pressed, this, &SkinButton::repaintInWindow);
        connect(this, &QAbstractButton::released, this, &SkinButton::repaintInWindow);
    }
    int id() const { return id_; }

protected:
    void paintEvent(QPaintEvent*) override {}
    void focusInEvent(QFocusEvent* e) override {
        QAbstractButton::focusInEvent(e);
        repaintInWindow();
    }
    void focusOutEvent(QFocusEvent* e) override {
        QAbstractButton::focusOutEvent(e);
        repaintInWindow();
    }

private:
    void repaintInWindow() {
        if (parentWidget())
            parentWidget()->update(geometry());
    }
    int id_;
};

bool isWebLink(const std::string& address) {
    size_t scheme = 0;
    for (const char* prefix : {"http://", "https://"}) {
        const size_t n = std::char_traits<char>::length(prefix);
        if (address.size() > n && std::equal(prefix, prefix + n, address.begin(), [](char a, char b) {
                return a == std::tolower(static_cast<unsigned char>(b));
            }))
            scheme = n;
    }
    if (scheme == 0)
        return false;
    return std::none_of(address.begin(), address.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; });
}

QString fromCp936(const std::string& text) {
    std::u16string wide;
    if (!plat::toUtf16(text.data(), text.size(), plat::CodePage::Cp936, wide))
        return QString();
    return QString::fromUtf16(wide.data(), static_cast<int>(wide.size()));
}

CMainWnd::CMainWnd(std::unique_ptr<CUpdateLogic> logic, std::string skinFolder)
    : logic_(std::move(logic)), skinFolder_(std::move(skinFolder)), starter_(&plat::startProcess) {
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (logic_)
            logic_->step(timerState_, *this);
    });
}

CMainWnd::~CMainWnd() {
    timer_.stop();
    LOG_AT(LOG_TRACE, "CMainWnd release!");
    logic_.reset();
}

bool CMainWnd::create() {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(fromCp936(kWindowTitle));
    setFixedSize(kWindowWidth, kWindowHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - kWindowWidth) / 2, area.y() + (area.height() - kWindowHeight) / 2);
    }
    QFont font(QString::fromLatin1(kTextFont));
    font.setPixelSize(kTextPixels);
    setFont(font);

    background_ = loadSkinImage(skinFolder_ + kBackgroundFile);
    line_ = loadSkinImage(skinFolder_ + kLineFile);
    closeStrip_ = loadSkinImage(skinFolder_ + kCloseStripFile);
    buttonStrip_ = loadSkinImage(skinFolder_ + kButtonStripFile);

#define UPLIFT_MAKE_BUTTON(name, id, x, y, w, h) \
    buttons_.push_back(new SkinButton(this, id)); \
    buttons_.back()->setGeometry(x, y, w, h);
    UPLIFT_BUTTONS(UPLIFT_MAKE_BUTTON)
#undef UPLIFT_MAKE_BUTTON
    for (SkinButton* b : buttons_)
        connect(b, &QAbstractButton::clicked, this, [this, id = b->id()] { onButton(id); });
    for (size_t i = 1; i < buttons_.size(); ++i)
        setTabOrder(buttons_[i - 1], buttons_[i]);

    statusText_ = kStatusInitial;
    labelText_ = kLabelText;
    linkText_ = kLinkText;

    // The shape follows the background; without one the window stays a rectangle.
    if (background_) {
        std::vector<QRect> rects;
        for (const SkinRect& r : regionFromImage(*background_))
            rects.emplace_back(QPoint(r.x1, r.y1), QPoint(r.x2 - 1, r.y2 - 1));
        QRegion region;
        region.setRects(rects.data(), static_cast<int>(rects.size()));
        setMask(region);
        shaped_ = true;
    }
    show();
    return true;
}

void CMainWnd::startUpdate() {
    logic_->createDownloader();
    timer_.start(kUpdateTimerPeriodMs);
}

void CMainWnd::setStatusText(const std::string& text) {
    statusText_ = text;
    update(kTextRects[kStatusRect]);
}

void CMainWnd::postProgress(int percent) {
    if (percent < 0)
        return;
    progress_ = static_cast<float>(percent) / 100.0f;
    update(kProgressRect);
}

void CMainWnd::killUpdateTimer() { timer_.stop(); }
void CMainWnd::hideWindow() { hide(); }
void CMainWnd::closeWindow() { close(); }

QAbstractButton* CMainWnd::button(int id) const {
    for (SkinButton* b : buttons_)
        if (b->id() == id)
            return b;
    return nullptr;
}

void CMainWnd::drawButton(const SkinButton* b, Canvas& canvas) const {
    const SkinImage* strip = b->id() == kCloseButton    ? closeStrip_.get()
                             : b->id() == kSecondButton ? buttonStrip_.get()
                                                        : nullptr;  // the link's hot area draws nothing
    if (!strip)
        return;
    const int frameWidth = strip->width / kStripFrames;
    const int frame = b->isDown() ? kFramePressed : b->hasFocus() ? kFrameFocused : kFrameNormal;
    compositeSkin(*strip, frame * frameWidth, std::min(frameWidth, b->width()), canvas, b->x(), b->y(),
                  std::min(strip->height, b->height()));
}

QImage CMainWnd::composeFrame() const {
    QImage image(kWindowWidth, kWindowHeight, QImage::Format_RGB888);
    image.fill(Qt::white);
    Canvas canvas{image.bits(), image.width(), image.height(), static_cast<int>(image.bytesPerLine())};
    if (background_)
        compositeSkin(*background_, 0, background_->width, canvas, 0, 0, background_->height);
    {
        QPainter painter(&image);
        painter.setFont(font());
        painter.setPen(Qt::black);
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        painter.drawText(kTextRects[kStatusRect], flags, fromCp936(statusText_));
        painter.drawText(kTextRects[kLabelRect], flags, fromCp936(labelText_));
        painter.setPen(QColor::fromRgba(kLinkColour));
        painter.drawText(kTextRects[kLinkRect], flags, fromCp936(linkText_));
    }
    canvas.bits = image.bits();
    if (line_)
        compositeSkin(*line_, 0, static_cast<int>(progress_ * static_cast<float>(line_->width)), canvas, kLineX,
                      kLineY, line_->height);
    for (const SkinButton* b : buttons_)
        drawButton(b, canvas);
    return image;
}

void CMainWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, composeFrame());
}

void CMainWnd::mousePressEvent(QMouseEvent* event) {
    // The window moves with the mouse from any point.
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        dragOffset_ = event->globalPos() - pos();
    }
}

void CMainWnd::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton))
        move(event->globalPos() - dragOffset_);
}

void CMainWnd::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

void CMainWnd::closeEvent(QCloseEvent* event) {
    if (hideOnClose_ && !destroyed_)
        hide();
    destroyed_ = true;
    timer_.stop();
    event->accept();
    LOG_AT(LOG_TRACE, "destroyed start!");
    quitRequested_ = true;
    emit finished();
    LOG_AT(LOG_TRACE, "destroyed end!");
}

void CMainWnd::onButton(int id) {
    if (id == kCloseButton || id == kSecondButton)
        close();
    else if (id == kLinkButton)
        openLink();
}

void CMainWnd::openLink() {
    const std::string& address = logic_ ? logic_->settings().webAddress : std::string();
    // The address goes to the opener as its one argument, and only when it
    // is a web address.
    if (!isWebLink(address)) {
        LOG_AT(LOG_INFO, "link refused:%s", address.c_str());
        return;
    }
    LOG_AT(LOG_INFO, "open link:%s", address.c_str());
    starter_({"xdg-open", address});
}

}  // namespace uplift
