/* The printer maker's library that the Elzab Omega and Mera 3.01 drivers
 * load at session open (the drivers never link it: they dlopen it from a
 * path with a "/" and bind every name with dlsym on that handle).
 *
 * This is our stand-in of it, written from what the drivers expect: the
 * names, the argument orders and widths (int is 32 bits), and the rule that
 * 0 means done and any other value is an error number that pErrMessage
 * turns into a text. Texts are 8-bit, NUL-terminated.
 *
 * The stand-in holds no printer: CommunicationInit(port, speed, 5) opens the
 * serial port "COM<port>" exclusively, through the class library's
 * port-name mapping (BRASSEL_PORT_COM<n> names its device), and every call
 * then travels as one text line to the printer simulator klvsim-elzab at the
 * far end, which answers it. CommunicationEnd lets go of the port, so a
 * driver can write its own printouts on it in between.
 *
 * Calls out of order are refused with an error number of the stand-in's
 * own: anything while the communication is closed, an item or an end with
 * no receipt open (the simulator keeps the receipt). The functions the
 * drivers bind but never call answer an error and are recorded by the
 * simulator, so a driver that calls one shows in its record.
 *
 * The calling convention of the maker's library has no meaning on x86-64
 * Linux; ELZAB_CALL marks it and is empty. Compiles as C89. */
#ifndef ELZABDR_H
#define ELZABDR_H

#ifdef __cplusplus
extern "C" {
#endif

#define ELZAB_CALL

/* The file the drivers look for, in the folder they locate. */
#define ELZAB_LIBRARY_FILE "elzabdr.so"

/* The stand-in's own error numbers (the simulator's scripted ones are its). */
#define ELZAB_ERR_NOT_OPEN 901   /* the communication is not open */
#define ELZAB_ERR_PORT 902       /* the port cannot be opened */
#define ELZAB_ERR_LINK 903       /* the printer does not answer */
#define ELZAB_ERR_NOT_CALLED 904 /* a function no driver should call */
#define ELZAB_ERR_ARGUMENT 905   /* a missing text or buffer */
#define ELZAB_ERR_REPLY 906      /* what came back was no answer; the line was drained */

/* Opens "COM<port>" at `speed` baud; `mode` is passed on (the drivers give 5). */
int ELZAB_CALL CommunicationInit(int port, int speed, int mode);
/* Lets go of the port; always 0. */
int ELZAB_CALL CommunicationEnd(void);
/* The text of error `code`, at most 300 characters and the terminator, into
 * `buffer` (301 bytes). Answers 0; also works while the communication is
 * closed, for the error that closed it. */
int ELZAB_CALL pErrMessage(int code, char* buffer);

int ELZAB_CALL DailyReport(int mode);
/* The last daily report's number into *number. */
int ELZAB_CALL DailyReportNumber(int* number);
int ELZAB_CALL PeriodReport(int kind, int fromYear, int fromMonth, int fromDay, int toYear, int toMonth, int toDay);
int ELZAB_CALL OpenDrawer(int drawer);
int ELZAB_CALL PrintResume(void);

int ELZAB_CALL ReceiptBegin(void);
/* Prints the receipt with the payments, lines and tax number recorded. */
int ELZAB_CALL ReceiptEnd(int mode);
int ELZAB_CALL ReceiptCancel(void);
/* 200 while a receipt is open, 0 otherwise. */
int ELZAB_CALL ReceiptConditions(void);
int ELZAB_CALL ReceiptNumber(int* number);
/* An item line: 1 sale or 0 storno, name, VAT index from 1, discount flag,
 * quantity as a whole number with `decimals` (0-3) decimals, unit (up to 4
 * characters), unit price in hundredths; *reserved is not read. */
int ELZAB_CALL pReceiptItem(int sale, const char* name, int vatIndex, int discountFlag, int quantity, int decimals,
                            const char* unit, int price, int* reserved);
/* Kind 0 sale, 1 return, 2 storno of a sale, 3 storno of a return. */
int ELZAB_CALL PackageItem(int kind, int number, int quantity, int price);
/* Recorded for the coming ReceiptEnd. */
int ELZAB_CALL pFillPayment(int index, const char* name, int amount, int reserved);
int ELZAB_CALL pFillLines(int kind, const char* text, int* reserved);
int ELZAB_CALL pReceiptPurchaserNIP(const char* nip);
/* 1 discount or 0 surcharge on the last item line, amount in hundredths. */
int ELZAB_CALL DiscountOrSurcharge(int kind, int amount);

/* The count of rates, then each rate in hundredths of a percent (10000 the
 * exempt rate, 25500 a rate not set). */
int ELZAB_CALL ReadVAT(int* count, int* rate1, int* rate2, int* rate3, int* rate4, int* rate5, int* rate6, int* rate7);
/* The gross sales of rate `letter` ("A" to "G") as a number of hundredths,
 * into `buffer` (301 bytes). */
int ELZAB_CALL pReadSelTotal(const char* letter, char* buffer);

/* Bound by the drivers, never called: each answers ELZAB_ERR_NOT_CALLED. */
int ELZAB_CALL pCharsInArticleName(void);
int ELZAB_CALL pDeviceName(void);
int ELZAB_CALL pDllVersion(void);
int ELZAB_CALL ErasePayments(void);
int ELZAB_CALL EraseLines(void);
int ELZAB_CALL LockedArticlesReport(void);
int ELZAB_CALL MonthlyReport(void);
int ELZAB_CALL NumberReport(void);
int ELZAB_CALL PrintControl(void);
int ELZAB_CALL PrinterStatusReport(void);
int ELZAB_CALL PrintSubtotal(void);
int ELZAB_CALL pReadClock(void);
int ELZAB_CALL ReadUniqueNumber(void);
int ELZAB_CALL pReadUniqueNumber(void);
int ELZAB_CALL SetVAT(void);
int ELZAB_CALL WriteLineFeed(void);
int ELZAB_CALL pReadTotal(void);
int ELZAB_CALL OpenPort(void);
int ELZAB_CALL ClosePort(void);

#ifdef __cplusplus
}
#endif

#endif
