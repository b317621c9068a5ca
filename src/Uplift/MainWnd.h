// The updater's one window: a frameless 480 × 122 picture shaped by its
// background's alpha, with the status, the progress line, a close button, a
// second close button and a link to the web address. It owns the update and
// drives it from a 100 ms timer. Window thread only.
#pragma once

#include "Uplift/Skin.h"
#include "Uplift/UpdateLogic.h"

#include <QAbstractButton>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace uplift {

constexpr int kWindowWidth = 480;
constexpr int kWindowHeight = 122;
constexpr int kStripFrames = 4;  // normal, focused, pressed, spare

// The buttons by their ids; each: position and size.
#define UPLIFT_BUTTONS(X) \
    X(kCloseButton, 6, 460, 13, 14, 14) \
    X(kSecondButton, 7, 410, 96, 64, 22) \
    X(kLinkButton, 8, 196, 96, 86, 18)
#define UPLIFT_BUTTON_ID(name, id, x, y, w, h) constexpr int name = id;
UPLIFT_BUTTONS(UPLIFT_BUTTON_ID)
#undef UPLIFT_BUTTON_ID

// The text rectangles, numbered as their repaint requests number them.
enum TextRect { kStatusRect = 0, kLabelRect = 1, kLinkRect = 2 };
extern const QRect kTextRects[3];
extern const QRect kProgressRect;
constexpr int kLineX = 14;
constexpr int kLineY = 69;

// Whether `address` may be handed to the system's opener: an http or https
// address without blanks or control characters.
bool isWebLink(const std::string& address);

// Narrow text in code page 936 for Qt.
QString fromCp936(const std::string& text);

class SkinButton;

class CMainWnd : public QWidget, public IUpdateView {
    Q_OBJECT
public:
    // Starts programs: the link's opener goes through it.
    using Starter = std::function<int(const std::vector<std::string>& argv)>;

    // `skinFolder` holds d_bg.png, d_line.png, d_close.png and d_btn.png.
    CMainWnd(std::unique_ptr<CUpdateLogic> logic, std::string skinFolder);
    ~CMainWnd() override;

    // Loads the skin, places the buttons and shapes the window; false when
    // the window cannot be made.
    bool create();
    // Binds the download manager and starts the update timer.
    void startUpdate();

    // IUpdateView
    void setStatusText(const std::string& text) override;
    void postProgress(int percent) override;
    void killUpdateTimer() override;
    void hideWindow() override;
    void closeWindow() override;

    // The window's picture as it paints it.
    QImage composeFrame() const;
    QAbstractButton* button(int id) const;
    bool hasShape() const { return shaped_; }
    bool timerRunning() const { return timer_.isActive(); }
    bool quitRequested() const { return quitRequested_; }
    float progress() const { return progress_; }
    CUpdateLogic* logic() const { return logic_.get(); }
    void setStarter(Starter starter) { starter_ = std::move(starter); }

signals:
    // The window was closed: the program's loop ends.
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void onButton(int id);
    void openLink();
    void drawButton(const SkinButton* button, Canvas& canvas) const;

    std::unique_ptr<CUpdateLogic> logic_;
    std::string skinFolder_;
    std::unique_ptr<SkinImage> background_, line_, closeStrip_, buttonStrip_;
    std::vector<SkinButton*> buttons_;  // owned by Qt as children
    std::string statusText_, labelText_, linkText_;
    float progress_ = 0.0f;
    bool hideOnClose_ = true;
    bool destroyed_ = false;
    bool shaped_ = false;
    bool quitRequested_ = false;
    bool dragging_ = false;
    QPoint dragOffset_;
    QTimer timer_;
    UpdateTimerState timerState_;
    Starter starter_;
};

}  // namespace uplift
