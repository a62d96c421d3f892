#pragma once

#include <common/forms/workform.h>

#include <cstdint>
#include <memory>

class QPushButton;

namespace zorvu::eservices {

class SyLibFiskalizacija;

// The CIS connection test: internet, the application certificate and an echo of the
// fiscalization service, run once on the first activation and again by each block's button.
// Mode 1 tests the 2012 service, mode 2 those of 2024.
class sy_cispurh : public common::WorkForm
{
    Q_OBJECT

public:
    explicit sy_cispurh(std::int16_t mode, QWidget *parent = nullptr);
    ~sy_cispurh() override;

    // Opens the test modally for the mode.
    static int Form_Init(std::int16_t pvar_fiskalizacija, QWidget *parent = nullptr);

    void runInternetTest();
    void runCertificateTest();
    void runEchoTest();

protected:
    void onActivate() override;

private:
    // The frame of every test: "Testiram..." on the button while it runs, then its picture.
    void runTest(QPushButton *button, const std::function<bool()> &test);

    std::int16_t m_mode;
    bool m_activated = false;
    std::unique_ptr<SyLibFiskalizacija> m_client;
};

} // namespace zorvu::eservices
