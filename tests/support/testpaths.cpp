#include "testsupport.h"

// The only source given the folders' absolute paths: every other test source compiles alike in
// every clone, so the compile cache serves them and they compile in groups.
namespace zorvu::test {

QString testsSourcePath(const QString &relative)
{
    return QString::fromUtf8(ZORVU_TESTS_DIR) + u'/' + relative;
}

QString sharedDataPath(const QString &relative)
{
    return QString::fromUtf8(ZORVU_SHARED_DATA) + u'/' + relative;
}

QString faultFileSystemProgram()
{
    return QString::fromUtf8(ZORVU_FAULTFS);
}

} // namespace zorvu::test
