#pragma once

#include "clsKeywords.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The modal dialog "Add Keywords": keywords typed one per line and one URL they all share. OK
// checks the input and builds a new collection of keywords (each with the trimmed line as Keyword
// and the URL as typed; empty lines, lines of blanks only and repeats in any letter case left out,
// the first occurrence kept); Cancel, Esc and the close box leave Cancelled true. Both only hide
// the dialog: its caller reads Cancelled and Keywords and then lets it go.
class frmAddkeywords : public QDialog
{
    Q_OBJECT

public:
    explicit frmAddkeywords(QWidget* parent = nullptr);

    // The keywords of the last successful OK; nothing before one.
    const std::optional<KeywordCollection>& Keywords() const { return m_Keywords; }
    void setKeywords(const KeywordCollection& vNewValue) { m_Keywords = vNewValue; }
    bool Cancelled() const { return m_bCancelled; }

    // Fills the keyword box with the texts, each followed by a line end.
    void PopulateSearchTerms(const QStringList& col);

    void cmdOK_Click();
    void cmdCancel_Click();
    void reject() override;

    QPlainTextEdit* txtKeywords() const { return m_txtKeywords; }
    QLineEdit* txtURL() const { return m_txtURL; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CancelForm();
    bool ValidateInput();

    QPlainTextEdit* m_txtKeywords = nullptr;
    QLineEdit* m_txtURL = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    std::optional<KeywordCollection> m_Keywords;
    bool m_bCancelled = false;
};
