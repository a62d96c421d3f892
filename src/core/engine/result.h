#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace zorvu::core {

// Why an operation failed: the Croatian text the user sees, the technical detail that goes
// to the error log, an error number, the message style it is shown with, whether the link
// to the database server was lost, and why the server refused to restore it, when it said so
// (in Croatian: no free connection slot, a refused login).
struct Failure
{
    QString userText{};
    QString detail{};
    int number = 0;
    int style = 48;
    bool linkLost = false;
    QString linkRefusal{};
    // The link broke while the server was committing: the change may stand or not.
    bool outcomeUnknown = false;
};

// The value of an operation that can fail for outside reasons, or its failure.
template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value)
        : m_state(std::move(value))
    {}
    Result(Failure failure)
        : m_state(std::move(failure))
    {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }
    const T &value() const { return std::get<T>(m_state); }
    T &value() { return std::get<T>(m_state); }
    const Failure &failure() const { return std::get<Failure>(m_state); }

private:
    std::variant<T, Failure> m_state;
};

// Success, or a failure, of an operation without a value.
template <> class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Failure failure)
        : m_failed(true)
        , m_failure(std::move(failure))
    {}
    static Result success() { return {}; }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Failure &failure() const { return m_failure; }

private:
    bool m_failed = false;
    Failure m_failure;
};

using Status = Result<void>;

// A failure nobody foresaw, such as a caught exception: `detail` (its own words) goes to the
// error log only; the user reads a Croatian sentence.
inline Failure unexpectedFailure(const QString &detail)
{
    return Failure{QStringLiteral("Došlo je do neočekivane pogreške. Opis je zapisan u dnevnik "
                                  "pogrešaka."),
                   detail};
}

// A caller's own sentence ("Popis firmi nije spremljen!") above the text of the failure that
// caused it (a written file's, which names the file and the reason), on the lines below; the
// detail, number and style stay the cause's.
inline Failure withCause(const QString &sentence, Failure cause)
{
    cause.userText =
        cause.userText.isEmpty() ? sentence : sentence + QStringLiteral("\r\n") + cause.userText;
    return cause;
}

// A change stored in several places of which some failed: `sentence`, above the failure of
// `cause` where that is one (a header file not written: its name and a full disk), with
// `detail` (every store that failed) for the log.
inline Failure notStoredFailure(const QString &sentence, const Status &cause, const QString &detail)
{
    Failure failure = cause ? Failure{sentence} : withCause(sentence, cause.failure());
    failure.detail = detail;
    return failure;
}

// A save that failed because the link to the server broke: the server rolled its transaction
// back, so nothing of it was written, and the next try (on a restored link) may succeed. A
// link the server refused to restore says why. A link that broke while the server was
// committing leaves the change unknown: a second try could store it twice, so the user looks
// first. Any other failure is returned as it is.
inline Failure asSaveFailure(Failure failure)
{
    if (!failure.linkLost)
        return failure;
    if (failure.outcomeUnknown) {
        failure.userText = QStringLiteral(
            "Veza s bazom podataka prekinuta je dok je poslužitelj potvrđivao promjenu, pa nije "
            "poznato je li spremljena. Prije ponovnog spremanja osvježite podatke i provjerite "
            "je li promjena već zapisana.");
        return failure;
    }
    failure.userText =
        failure.linkRefusal.isEmpty()
            ? QStringLiteral(
                  "Veza s bazom podataka je prekinuta. Promjena nije spremljena; pokušajte ponovo.")
            : failure.linkRefusal + QStringLiteral("\r\nPromjena nije spremljena.");
    return failure;
}

} // namespace zorvu::core
