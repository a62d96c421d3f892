#pragma once

#include <common/forms/workform.h>

#include <core/engine/result.h>

#include <QPointer>

#include <functional>

class QTreeWidget;

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::common {

// What a code-change dialog differs in: the captions of its single page, the labels of its
// file page, and how its list follows a change.
struct CodePairSetup
{
    QString oldCaption;
    QString newCaption;
    // "Polja u datoteci:" and "Opcije:" stand before the field names and the options.
    bool groupLabels = false;
    // "..." empties the path before its dialog opens (a cancelled dialog leaves it empty).
    bool clearPathOnBrowse = false;
    // The list is read again after each pair of a file run too, not only after a typed one.
    bool requeryInBatch = false;
    // The question before a typed change, and the code's column and width in the list.
    QString question;
    QString keyColumn;
    int codeWidth = 0;
};

// One line of a loaded file as the list shows it.
struct CodePairLine
{
    QString shown;
    QString newCode;
    QString control;
};

struct CodePair
{
    QString oldCode;
    QString newCode;
    // Set on a line the run cannot take: the run stops there with this error, and the pairs
    // before it stay changed.
    QString stop{};
    // Set on a pair that can never change (a new code wider than the code field): it is not
    // run, its reason is logged and it counts as failed.
    QString refused{};
};

using CodePairProgress = std::function<void(int step, const QString &table)>;

// The dialog that changes one code everywhere it is stored: a pair typed on the page
// "&Pojedinačno", or the pairs of a text file (Windows-1250, one pair a line) on the page
// "&Višestruko", and the number of earlier years whose tables change too. Each change runs in
// one transaction in the engine; the dialog shows its progress over 100 steps, refuses a second
// change while one runs, reads its caller's list again and stands it on the new code. A file
// run asks nothing per pair, logs each pair that fails, goes on with the next and counts the
// failures in its closing message.
class CodePairForm : public WorkForm
{
    Q_OBJECT

public:
    CodePairForm(const WorkFormSpec &spec, CodePairSetup setup, core::Recordset &list,
                 QWidget *parent = nullptr);

    // Changes the typed old code to the typed new code; `batch` asks and says nothing.
    // True when the change was made.
    bool changeTypedPair(bool batch);
    void loadFile();
    void runFile();
    void browse();

protected:
    // The lines of the file as the list shows them; a failure with the exclamation style is
    // only shown, any other is reported.
    virtual core::Result<QList<CodePairLine>>
    readLines(core::SyLibClsDataBase &db, const QString &path, const QString &separator) = 0;
    // The pairs a file run takes, in the file's order; a pair with a `stop` ends the run.
    virtual core::Result<QList<CodePair>> filePairs(core::SyLibClsDataBase &db, const QString &path,
                                                    const QString &separator) = 0;
    // Whether a pair of the file runs (its old code is held); a failed look-up counts as a
    // failed pair.
    virtual core::Result<bool> pairRuns(core::SyLibClsDataBase &db, const CodePair &pair) = 0;
    virtual core::Status changePair(core::SyLibClsDataBase &db, const CodePair &pair,
                                    int earlierYears, const CodePairProgress &progress) = 0;
    // The message after a typed change.
    virtual QString changedText(const CodePair &pair) const = 0;

    void onOk() override { changeTypedPair(false); }
    void onActivate() override;

    CodePair typedPair() const;
    QString separator() const;
    int earlierYears() const;

private:
    void positionOn(const QString &code, int fallback);
    void logFailure(const core::Failure &failure, const QString &procedure) const;

    CodePairSetup m_setup;
    QPointer<core::Recordset> m_list;
    QTreeWidget *m_lines = nullptr;
    bool m_busy = false;
};

// The working year of the current company; 0 when none is open.
int currentWorkingYear();

} // namespace zorvu::common
