// The connection exception: its standard message and the names of its codes.
#include <gtest/gtest.h>

#include "broker/EBrokerError.h"

TEST(EBrokerErrorTest, StandardMessageAndFields)
{
    const EBrokerError e("recv", 10060);
    EXPECT_STREQ(e.what(), "Error encountered.\r\nFunction was: recv\r\nError was: WSAETIMEDOUT");
    EXPECT_EQ(e.Action, "recv");
    EXPECT_EQ(e.Code, 10060);
    EXPECT_EQ(e.ErrorName, "WSAETIMEDOUT");

    const EBrokerError own("Not a valid ACCESS CODE/VERIFY CODE pair.", "Error Returned", 0, "0");
    EXPECT_STREQ(own.what(), "Not a valid ACCESS CODE/VERIFY CODE pair.");
    EXPECT_EQ(own.Action, "Error Returned");
    const std::exception &asStd = own;
    EXPECT_STREQ(asStd.what(), "Not a valid ACCESS CODE/VERIFY CODE pair.");
}

TEST(EBrokerErrorTest, CodeNames)
{
    const struct {
        int code;
        const char *name;
    } cases[] = {
        {10004, "WSAEINTR"},
        {10024, "WSAEMFILE"},
        {10035, "WSAEWOULDBLOCK"},
        {10054, "WSAECONNRESET"},
        {10061, "WSAECONNREFUSED"},
        {10071, "WSAEREMOTE"},
        {10072, "10072"},
        {10093, "WSANOTINITIALISED"},
        {11001, "WSAHOST_NOT_FOUND"},
        {20002, "M Error - Use ^QOVR"},
        {20004, "Sign-on was not completed."},
        {20006, "RpcVersion cannot be empty.\rDefault is 0 (zero)."},
        {20008, "Server unable to read input data correctly."},
        {20201, "Remote procedure not registered to application."},
        {0, "0"},
        {20003, "20003"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BrokerErrorName(c.code), c.name) << c.code;
}
