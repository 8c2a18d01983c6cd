#pragma once

#include "diagrams/framework/picture_export.h"

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace ostreva {

class CaptionRegistry;
class DiagramWindow;
struct UserDialogs;

/// The picture export window `TForm6`: a preview of the diagram, the picture's size as a
/// percentage and, when saving, the file format; "OK" puts the picture on the clipboard (mode
/// 'C') or saves it in a file (mode 'F'). It draws the diagram at its own size and never
/// changes the screen drawing.
class ExportWindow final : public QDialog {
    Q_OBJECT

public:
    /// Asks for the file to save under: parent, dialog title, starting folder and filter; an
    /// empty name when the user cancels.
    using FileChooser = std::function<QString(QWidget* parent, const QString& title,
                                              const QString& folder, const QString& filter)>;

    /// Questions before replacing a file go to dialogs, and so does every failure.
    explicit ExportWindow(UserDialogs& dialogs, QWidget* parent = nullptr);

    /// Prepares the window for the diagram and mode ('C' clipboard, 'F' file): caption, format
    /// group shown for 'F' only, result lines cleared, preview drawn; then shows it.
    void open_for(DiagramWindow& diagram, char mode);
    /// "OK": exports the picture and hides the window when it succeeded; false when it failed
    /// or, for a file, when the user cancelled.
    bool run_export();

    /// Registers the window's captions with their language texts.
    void register_captions(CaptionRegistry& captions);
    /// Replaces the save dialog (tests choose the path).
    void set_file_chooser(FileChooser chooser);
    /// The folder the save dialog starts in (the `rep_image` setting).
    void set_picture_folder(const QString& folder) { m_picture_folder = folder; }
    /// The folder of the last picture saved, or the one set.
    const QString& picture_folder() const { return m_picture_folder; }

    /// The mode of the current export, 'C' or 'F'.
    char mode() const { return m_mode; }
    /// The size percentage, 10 to 200.
    int percent() const;
    /// Sets the size percentage (kept within 10 to 200).
    void set_percent(int percent);
    /// The format selected for a file.
    PictureFormat format() const;
    /// Selects the format of a file.
    void select_format(PictureFormat format);
    /// Size in pixels of the picture at the current percentage; empty without a diagram.
    QSize picture_size() const;

    /// The preview as last drawn.
    const QImage& preview() const { return m_preview; }
    /// The result line: what the last export did.
    QString result_line() const;
    /// The file line: the name of the last file saved.
    QString file_line() const;

Q_SIGNALS:
    /// A picture was saved in folder (to be remembered under `rep_image`).
    void picture_folder_chosen(const QString& folder);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void draw_preview();
    void show_size();
    bool copy_to_clipboard();
    bool save_to_file();
    void report_failure(const QString& message);

    UserDialogs& m_dialogs;
    FileChooser m_file_chooser;
    QPointer<DiagramWindow> m_diagram;
    char m_mode = 'F';
    QString m_picture_folder;
    QImage m_preview;

    QLabel* Image1 = nullptr;          // the preview, stretched to the picture's aspect
    QLabel* Label1 = nullptr;          // "taille en  %"
    QSpinBox* SpinEdit1 = nullptr;     // size percentage
    QLabel* Label2 = nullptr;          // "Taille du Dessin vectoriel"
    QLabel* Label_taille = nullptr;    // the picture's size in pixels
    QGroupBox* RadioGroup1 = nullptr;  // "Extension du fichier"
    QButtonGroup* m_formats = nullptr; // the items of RadioGroup1, by PictureFormat
    QLabel* Label3 = nullptr;          // result line
    QLabel* Label4 = nullptr;          // file line
    QPushButton* Button1 = nullptr;    // "OK"
    QPushButton* Button2 = nullptr;    // "Retour"
};

} // namespace ostreva
