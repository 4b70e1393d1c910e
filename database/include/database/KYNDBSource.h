#pragma once

#include "database/KynNamedValue.h"
#include "database/TMapMappedObjects.h"

#include <cstdint>
#include <vector>

// A back end of the game data: the XML data file, or a database reached directly or through the database
// proxy. The game-data cache asks it for one table at a time (one table name, no criteria, no procedure, no
// transaction), each time into an empty result of its own, and owns it for the cache's life. A database back
// end is made through a KYNDBSourceFactory; Query may run on any thread but returns only when the rows are
// added.
class KYNDBSource
{
public:
    // A transaction id that names no transaction: any free session serves the query.
    static constexpr int64_t kNoTransaction = -1;

    virtual ~KYNDBSource() = default;

    // Adds the rows that the request finds to the caller's result and answers how many it added; 0 when not
    // ready, when nothing was found or when the back end failed. Rows already in the result stay as they are.
    //   tables: the tables to read, in their order; with a procedure name the rows are filed under the first
    //           (or under the empty name when there is none).
    //   criteria: search criteria of a table read, or the parameters of the procedure, in order.
    //   procedure: the stored procedure to call; empty (or null) for a table read.
    //   transactionId: the transaction whose session runs the query, or kNoTransaction.
    virtual int32_t Query(TMapMappedObjects& result, const KYNDBTableList& tables,
                          const std::vector<KynNamedValue>& criteria, const char16_t* procedure,
                          int64_t transactionId) = 0;
    // True when queries can be answered (the file was read, or the database is reachable).
    virtual bool IsReady() = 0;
};
