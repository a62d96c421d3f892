#pragma once

#include <common/forms/codepairform.h>

namespace zorvu::partners {

// "Promjena šifre partnera...": one partner's code typed in, or the pairs of a text file,
// changed in every table that holds partner codes (the working year's and the given number
// of earlier years'), each partner's change in one transaction. A new code that exists
// already merges the two partners. The partner list is read again after a single change and
// stands on the new code.
class mp_e_part92 : public common::CodePairForm
{
    Q_OBJECT

public:
    mp_e_part92(core::Recordset &list, QWidget *parent = nullptr);

    // The administrator and read rights and the tables, then the dialog modally.
    static int Form_Init(core::Recordset &list, QWidget *parent = nullptr);

    // Changes the code of the old-code input to the new-code input; `batch` asks and says
    // nothing and leaves the list as it is. True when the change was made.
    bool ChangePartnerCode(bool batch) { return changeTypedPair(batch); }
    void loadCodeFile() { loadFile(); }
    void RunCodeFile() { runFile(); }

protected:
    void onOk() override;

    core::Result<QList<common::CodePairLine>>
    readLines(core::SyLibClsDataBase &db, const QString &path, const QString &separator) override;
    core::Result<QList<common::CodePair>> filePairs(core::SyLibClsDataBase &db, const QString &path,
                                                    const QString &separator) override;
    core::Result<bool> pairRuns(core::SyLibClsDataBase &db, const common::CodePair &pair) override;
    core::Status changePair(core::SyLibClsDataBase &db, const common::CodePair &pair,
                            int earlierYears, const common::CodePairProgress &progress) override;
    QString changedText(const common::CodePair &pair) const override;
};

} // namespace zorvu::partners
