#pragma once

#include <common/forms/codepairform.h>

namespace zorvu::ledger {

// "Promjena broja konta...": one pair of account numbers typed in, or a list of pairs read
// from a text file, each changed in every table that holds account numbers (this year's and
// the given number of earlier years'), each change in one transaction. The caller's chart
// list is read again after every change, a list's too, and stands on the new number.
class mp_e_fkon92 : public common::CodePairForm
{
    Q_OBJECT

public:
    mp_e_fkon92(core::Recordset &list, QWidget *parent = nullptr);

    // The administrator and access rights and the tables, then the dialog modally.
    static int Form_Init(core::Recordset &list, QWidget *parent = nullptr);

    // One change with the numbers in the inputs; `silent` asks nothing and says nothing.
    // True when it was made.
    bool ChangeAccountNumber(bool silent) { return changeTypedPair(silent); }
    void readList() { loadFile(); }
    void applyList() { runFile(); }

protected:
    core::Result<QList<common::CodePairLine>>
    readLines(core::SyLibClsDataBase &db, const QString &path, const QString &separator) override;
    core::Result<QList<common::CodePair>> filePairs(core::SyLibClsDataBase &db, const QString &path,
                                                    const QString &separator) override;
    core::Result<bool> pairRuns(core::SyLibClsDataBase &, const common::CodePair &) override
    {
        return true;
    }
    core::Status changePair(core::SyLibClsDataBase &db, const common::CodePair &pair,
                            int earlierYears, const common::CodePairProgress &progress) override;
    QString changedText(const common::CodePair &pair) const override;
};

} // namespace zorvu::ledger
