#pragma once

#include <admin/engine/printtemplates.h>

#include <schema/engine/documentkindrow.h>

#include <common/forms/workform.h>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QSplitter;
class QTabWidget;
class QTextEdit;

namespace zorvu::common {
class NumberInput;
}

namespace zorvu::admin {

// "Obrazac": the print-form template of one document kind (type, variant, margins, font,
// switches, the header in two parts, the body and the footer as rich text, the letterhead
// picture). "Default" fills a part from the company's data, "Ažur.sve obrasce" writes the
// header and page settings into all seventeen trade kinds. The save writes the kind's row,
// the picture and, for "RAC", a missing "OTP" row in one transaction; a failure keeps the
// editor open.
class mp_e_obr : public common::WorkForm
{
    Q_OBJECT

public:
    explicit mp_e_obr(const QString &kindCode, QWidget *parent = nullptr);

    // The public entry: the access right "200100", DOBR and DIMG made sure of.
    static void Form_Init(const QString &kindCode);

    // Shows the kind's template, or the empty one when the kind has no row.
    void LoadTemplate();
    // The write right, the type, then the save; true when saved and closed.
    bool Pohrani();

    void cmdb_header_init();
    void cmdb_body_init();
    void cmdb_footer_init();
    void cmdb_margin_init();
    void cmdb_header_all();
    void cmdb_vsreport();
    void choosePicture();
    // The letterhead as stored, in a window of its own.
    void showStoredPicture();

    QTextEdit *richPart(const QString &name) const;

protected:
    void onOk() override { Pohrani(); }
    void onActivate() override;
    void layOutFrames() override;

private:
    void showTemplate(const PrintTemplate &t);
    PrintTemplate templateOfInputs() const;
    void setNumber(const QString &name, double value);
    double number(const QString &name) const;
    void setRichText(const QString &name, const QString &rtf);
    QString richTextOf(const QString &name) const;
    void setPlainPart(QTextEdit *box, const QString &text, const QString &font, double size);
    void typeChosen(int index);
    void picturePathChanged(const QString &path);
    void showPictureBytes(const QByteArray &bytes);
    void placeMarginGuide();
    QString chosenFont() const;
    double sizeInput() const;

    QString m_kindCode;
    std::optional<schema::DocumentKindRow> m_row;
    PrintTemplate m_empty;
    QTabWidget *m_tabs = nullptr;
    QSplitter *m_headerSplit = nullptr;
    QLabel *m_picture = nullptr;
    QWidget *m_marginGuide = nullptr;
    QByteArray m_storedPicture;
    QByteArray m_shownPicture; // what the panel shows, drawn again at its size
    QStringList m_fonts;
    bool m_activated = false;
};

} // namespace zorvu::admin
