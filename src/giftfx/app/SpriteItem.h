// The one graphics item of the gift effect program: it reads one armature
// document, builds the armature under itself and plays the movement `start`,
// then the movement `loop` over and over; without a loop movement it ends the
// program once `start` has played and the sleep time has passed.
//
// Thread contract: GUI thread only.
#pragma once

#include <QGraphicsObject>
#include <QRect>
#include <QString>
#include <QTimer>

class QGraphicsScene;

class SpriteItem : public QGraphicsObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString start READ start WRITE setStart NOTIFY startChanged)
    Q_PROPERTY(QString loop READ loop WRITE setLoop NOTIFY loopChanged)
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)

public:
    // Starts the playback timer at once; the first tick comes one interval
    // after the event loop starts. `scene` is not owned and may be null.
    SpriteItem(const QRect& screenRect, QGraphicsScene* scene, double scale, QGraphicsItem* parent = nullptr);
    ~SpriteItem() override;

    // The name of the armature and of its animation.
    const QString& name() const { return name_; }
    void setName(const QString& name);
    // The armature document's path below the program folder, written with one
    // leading character (a dot) that the path leaves out.
    const QString& source() const { return source_; }
    void setSource(const QString& source);
    // The first movement; setting it also makes it the current movement.
    const QString& start() const { return start_; }
    void setStart(const QString& start);
    // The movement repeated after the first one (empty: none).
    const QString& loop() const { return loop_; }
    void setLoop(const QString& loop);
    // Milliseconds between two ticks.
    int interval() const { return interval_; }
    void setInterval(int interval);
    // The pause between the end of play and the program's exit.
    int sleepMs() const { return sleepMs_; }
    void setSleepMs(int sleepMs) { sleepMs_ = sleepMs; }

    double scale() const { return scale_; }
    const QString& currentMovement() const { return currentMovement_; }
    const QRect& screenRect() const { return screenRect_; }
    QGraphicsScene* targetScene() const { return scene_; }

    QRectF boundingRect() const override { return QRectF(); }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

signals:
    void nameChanged();
    void sourceChanged();
    void startChanged();
    void loopChanged();
    void intervalChanged();

public slots:
    // One playback tick.
    void myupdate();

private:
    static constexpr int kDefaultIntervalMs = 33;

    QTimer timer_;
    QString name_;
    QString source_;
    QString start_;
    QString loop_;
    int sleepMs_ = 0;
    int interval_ = kDefaultIntervalMs;
    QString currentMovement_ = QStringLiteral("Start");
    QRect screenRect_;
    QGraphicsScene* scene_;
    double scale_;
};
