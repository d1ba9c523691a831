// The dataset backup file as a reader meets it: the header, the block index
// and every block read into a dataset, damaged or not.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "library/data/TMBackup.h"
#include "library/data/TMDataSet.h"
#include "library/data/TMFields.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteScratchFile("input.bak", data, size);
    try {
        TMBackup backup(nullptr);
        backup.SetPath(Utf8ToAnsi(path));
        TMBackupHeader header;
        int blocks = 0;
        bool last = false;
        backup.BeginRestore(header, blocks, last);
        int headerErrors = 0;
        int dataErrors = 0;
        const int count = backup.CreateBlockIndex(headerErrors, dataErrors);
        fuzz::Require(count == backup.GetBlockIndexSize(), "the index holds every block");
        for (int i = 0; i < count && i < 64; ++i) {
            const TMBackupIndexNode* node = backup.GetBlockIndexNodes(i);
            TMDataSet set(nullptr);
            try {
                backup.ReadBlockFromPointer(node->DataPos, node->DataSize, node->DataXor, &set);
                TMFields fields(nullptr);
                backup.GetFieldDefsFromBlockOfType(&fields, node->BlockType);
            } catch (const Exception&) {
                if (!backup.GetActive()) break;
            }
        }
        if (backup.GetActive()) backup.EndRestore();
    } catch (const Exception&) {
        // A refusal with a clear error is what bad input may get.
    }
    return 0;
}
