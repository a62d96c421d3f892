#pragma once

#include <QString>

namespace zorvu::common {

// The Croatian words for a failed libcurl transfer whose cause reads the same whatever was
// sent: a wrong address, a server out of reach, no answer in time, a refused login, no secure
// connection. `code` is the transfer's CURLcode. Empty for any other code, which the caller
// names in its own words. libcurl's own text goes to the error log only.
QString transferFailureText(int code);

} // namespace zorvu::common
