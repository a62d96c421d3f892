#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace zorvu::company {

// A program version: major, minor and revision.
struct ProgramVersion
{
    int major = 0;
    int minor = 0;
    int revision = 0;

    QString text() const; // "5.26.220"
};

// The version of a version file: at least three point-separated parts, surrounding blanks
// ignored, the first three whole numbers. Anything else gives no version.
std::optional<ProgramVersion> ParseVersionText(const QString &text);
// Compared part by part as numbers (5.26.1000 is newer than 5.26.999).
bool IsNewerVersion(const ProgramVersion &offered, const ProgramVersion &installed);

// Where the update server is reached: a base address (https; plain http only to this
// computer), a login and its password. Kept in Update.dat of the program folder, readable by
// its owner only; the password is never logged or shown.
struct UpdateServerSettings
{
    QString url;
    QString user;
    QString password;
};

// Reads the update-server settings; writes the built-in ones to a new owner-only file when
// there is none and takes other users' rights off an existing one.
UpdateServerSettings LoadUpdateSettings(const QString &programFolder);
QString UpdateSettingsFilePath(const QString &programFolder);
// The public key shipped with the program that signs new executables.
QString UpdatePublicKeyPath();

// True when `signature` (raw bytes; Ed25519, or RSA over SHA-256) signs the file at
// `path` under the PEM public key at `publicKeyPath`. `error` says why not.
bool VerifyFileSignature(const QString &path, const QByteArray &signature,
                         const QString &publicKeyPath, QString *error = nullptr);

// The two operations of the update window: the version check and the update. Every step
// reports its text through `onMessage` (the window's message label). Transfers run through
// libcurl and block until they end; a failed one says why in Croatian, and libcurl's own words
// go to the error log.
class ProgramUpdate
{
public:
    static constexpr const char16_t *RemoteFolder = u"/tervok/ftp/update/";

    // `executablePath` is the program file the update replaces; its remote name is its base
    // name and ".EXE", the signature that name and ".sig".
    ProgramUpdate(UpdateServerSettings settings, QString programFolder, QString executablePath,
                  ProgramVersion installed, QString publicKeyPath);

    std::function<void(const QString &)> onMessage;

    // The version check. True when a newer version is offered (the update may run); empty
    // when the connection could not be opened (the caller keeps its state).
    std::optional<bool> checkVersion();
    // Downloads the new executable to a temporary name, checks its signature and only then
    // puts it in place of the old one, which is kept as "<path>(1)" until the new one stands.
    // True when the new program is installed; otherwise the old program is unchanged and no
    // downloaded file is left.
    bool update();

    QString lastMessage() const { return m_lastMessage; }
    ProgramVersion offeredVersion() const { return m_offered; }

private:
    void say(const QString &text);

    UpdateServerSettings m_settings;
    QString m_programFolder;
    QString m_executable;
    ProgramVersion m_installed;
    ProgramVersion m_offered;
    QString m_publicKey;
    QString m_lastMessage;
};

} // namespace zorvu::company
