#pragma once

#include <joppd/engine/joppdcodelists.h>

#include <masterdata/forms/registerlist.h>

#include <common/forms/recordeditor.h>

namespace zorvu::joppd {

// The editor of every JOPPD code list, set up from its member: code and description; the code
// is typed when a row is added and never changed. A new code the list already holds (as the
// member compares codes) is refused and emptied.
class JoppdCodeEditor : public common::RecordEditor
{
    Q_OBJECT

public:
    JoppdCodeEditor(const CodeListMember &member, QWidget *parent = nullptr);

    const CodeListMember &member() const { return m_member; }

protected:
    void onOk() override;

private:
    CodeListMember m_member;
};

// The list window of every JOPPD code list.
class JoppdCodeList : public masterdata::RegisterList
{
    Q_OBJECT

public:
    JoppdCodeList(core::Recordset &list, const masterdata::ListMember &member,
                  QWidget *parent = nullptr);
};

// The list window's row of a member, its statement for db's engine.
masterdata::ListMember codeListRow(const CodeListMember &member, core::SyLibClsDataBase &db);

// The member's Form_Init: the read right, its table (made and filled when missing), the list.
int openCodeList(const CodeListMember &member);

} // namespace zorvu::joppd
