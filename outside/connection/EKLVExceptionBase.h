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
