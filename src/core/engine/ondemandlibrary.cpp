/*
 * Opens a shared library with dlopen on first need and hands out the addresses of its functions.
 * The public calls all pass through load(), whose call_once settles the handle, the failure detail
 * and the user text a single time. After that the three are only read, so threads share them
 * without a lock. A failure is final as well, since this object does not try again.
 */
#include "ondemandlibrary.h"

#include <dlfcn.h>

#include <cstring>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

// Keeps the pointers, not copies of the texts, so they must outlive the object, as string literals
// do.
OnDemandLibrary::OnDemandLibrary(const char *soname, const char *shownName,
                                 std::initializer_list<const char *> functions)
    : m_soname(soname)
    , m_shownName(shownName)
    , m_functions(functions)
{}

bool OnDemandLibrary::load()
{
    std::call_once(m_once, [this] {
        // The copy a driver or another library loaded already, where one did.
        void *handle = dlopen(m_soname, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char *reason = dlerror();
            m_detail = reason ? QString::fromLocal8Bit(reason) : QString::fromLatin1(m_soname);
        } else {
            for (const char *name : m_functions) {
                if (!dlsym(handle, name)) {
                    m_detail = u"%1: %2 not found"_s.arg(QString::fromLatin1(m_soname),
                                                         QString::fromLatin1(name));
                    break;
                }
            }
            // In this branch only an unresolved function fills m_detail, so an empty one means
            // every name was found.
            if (m_detail.isEmpty())
                m_handle = handle;
        }
        if (!m_handle)
            m_userText =
                u"Biblioteka %1 nije instalirana na ovom računalu ili se ne može "
                u"učitati, pa ova radnja nije moguća."_s.arg(QString::fromLatin1(m_shownName))
                    .toUtf8();
    });
    return m_handle != nullptr;
}

void *OnDemandLibrary::address(const char *name)
{
    if (!load())
        return nullptr;
    // A name outside the list gives null even where the library exports it.
    for (const char *known : m_functions) {
        if (std::strcmp(known, name) == 0)
            return dlsym(m_handle, name);
    }
    return nullptr;
}

QString OnDemandLibrary::userText()
{
    load();
    return QString::fromUtf8(m_userText);
}

QString OnDemandLibrary::missingText(QString *detail)
{
    if (load())
        return QString();
    if (detail)
        *detail = m_detail;
    return QString::fromUtf8(m_userText);
}

QString OnDemandLibrary::detail()
{
    load();
    return m_detail;
}

const char *OnDemandLibrary::userTextUtf8()
{
    load();
    return m_userText.constData();
}

} // namespace zorvu::core
