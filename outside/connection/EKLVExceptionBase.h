#pragma once
// The exception base of the retail packages: the errors of the connection
// package (a connection that cannot be made, a database without the retail
// schema, an unknown user) and of the business objects (a record that does
// not exist, goods missing from the goods buffer). Callers catch the
// platform's base class; the message says what failed, never a password.

#include "platform/Exception.h"

class EKLVExceptionBase : public Exception {
    BRL_CLASS(EKLVExceptionBase, Exception)
    using Exception::Exception;
    EKLVExceptionBase() = default;
};

// A connection that can never be made as configured: the connections file is
// missing, unreadable, open to others while it holds a password, or lacks the
// named connection; the database is not on its server, or its file is not
// there; the user is unknown; the server refused the login. Only
// an operator's change mends it, so a service ends on it instead of trying
// again, where a server that is down or a network that is gone is waited for.
class EKLVBladKonfiguracji : public EKLVExceptionBase {
    BRL_CLASS(EKLVBladKonfiguracji, EKLVExceptionBase)
    using EKLVExceptionBase::EKLVExceptionBase;
    EKLVBladKonfiguracji() = default;
};
