#pragma once

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <mutex>
#include <vector>

namespace zorvu::core {

// A shared library loaded the first time one of its functions is called, not with the program:
// each library linked to the program costs its start-up the loading and the binding of every
// symbol, and the libraries of the rarely used features (the server engine, XML signatures,
// workbooks, barcodes) brought in dozens more of their own. The program calls such a library
// through functions of its own of the library's names, which hand each call on to the
// library's own; when it cannot be loaded they give the failure the library itself gives for
// a call that could not start.
class OnDemandLibrary
{
public:
    // `soname` is the library's file name as the loader finds it ("libpq.so.5"); `shownName`
    // names it to the user. The library counts as loaded only when every one of `functions`
    // resolves.
    OnDemandLibrary(const char *soname, const char *shownName,
                    std::initializer_list<const char *> functions);
    OnDemandLibrary(const OnDemandLibrary &) = delete;
    OnDemandLibrary &operator=(const OnDemandLibrary &) = delete;

    // Loads the library at the first call, from any thread; the later calls give the same.
    bool load();
    // The function `name` (one of those given) once loaded, else null.
    template <typename Function> Function function(const char *name)
    {
        return reinterpret_cast<Function>(address(name));
    }
    // The Croatian text for the user when the library could not be loaded, else empty.
    QString userText();
    // The same, and what went wrong into `detail` when given and the library is missing.
    QString missingText(QString *detail);
    // What went wrong, for the error log: the loader's words or the function not found.
    QString detail();
    // The user text as UTF-8 for the library's own error-text functions; kept to the end of the
    // process.
    const char *userTextUtf8();

private:
    void *address(const char *name);

    const char *m_soname;
    const char *m_shownName;
    std::vector<const char *> m_functions;
    std::once_flag m_once;
    // Left loaded to the end of the process, as a linked library would be.
    void *m_handle = nullptr;
    QString m_detail;
    QByteArray m_userText;
};

} // namespace zorvu::core
