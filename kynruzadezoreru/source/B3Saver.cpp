#include "kynruzadezoreru/B3Saver.h"

#include "kynutil/SafeFileWriter.h"

bool B3Saver::saveModelFile(const std::u16string& path, const std::vector<uint8_t>& bytes)
{
    return !bytes.empty() && SafeFileWriter::WriteWholeFile(path + u".qbxml", bytes.data(), bytes.size());
}
