#pragma once

// The print preview: shows one page picture that the caller drew, lets the
// user zoom and pan, and reports the choice as the modal result: 20 print,
// 22 save to a file, 23 previous page, 24 next page; anything else when the
// window is closed.

#include <QDialog>
#include <QImage>
#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;

class TfmPreview : public QDialog {
    Q_OBJECT
public:
    enum Result { mrAfdrukken = 20, mrNaarBestand = 22, mrVorigeBlad = 23, mrVolgendeBlad = 24 };

    explicit TfmPreview(QWidget* parent = nullptr);

    // 7: save as, print, notes and zoom; 35: print only; any other mode:
    // print and zoom.
    void SetMode(int mode);

    // The page picture that callers draw on (through print::ImageCanvas).
    QImage& Picture() { return picture_; }
    // Starts a clean page: the empty picture, sized and filled white.
    void NewPicture(int width, int height);

    // Told the print action (20 or 22) just before the window closes with
    // it; the pedigree print options keep it.
    static void SetAfdrukKeuzeSink(std::function<void(int)> sink);
    // The notes window that "Notities" shows.
    void SetNotitiesForm(QDialog* form) { notities_ = form; }

    QWidget* Panel1;
    QPushButton* bbNaarBestand;
    QPushButton* bbAfdrukken;
    QPushButton* bbNotities;
    QPushButton* bbZoomUit;
    QPushButton* bbZoomIn;
    QPushButton* bbVorigeBlad;
    QPushButton* bbVolgendeBlad;
    QScrollArea* ScrollBox1;
    QLabel* Image1;
    QLabel* Image2;

protected:
    void showEvent(QShowEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Kies(int result);
    void ZoomUit();
    void ZoomIn();
    void Wheel(int delta);

    QImage picture_;
    QDialog* notities_ = nullptr;
    bool dragging_ = false;
    QPoint dragPunt_;
    QSize volle_;
    int wheelStap_ = 0;
};

extern TfmPreview* fmPreview;
