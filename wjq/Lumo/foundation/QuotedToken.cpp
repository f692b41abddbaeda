/*
 * Cuts one token per call off the front of the caller's line, so a caller can loop until the line
 * is empty.
 */
#include "Lumo/foundation/QuotedToken.h"

CString NextQuotedToken(CString& line, QChar separator)
{
    if (line.isEmpty())
        return CString();

    const QChar quote = QLatin1Char('"');
    if (line[0] == quote)
    {
        const QString end = QString(quote) + separator;
        const int c = line.indexOf(end, 1);
        CString token;
        if (c >= 0)
        {
            // In "x|y"|z the closing pair is found at 4: the token is the 3 characters from 1, and
            // the rest starts at 6.
            token = line.mid(1, c - 1);
            line = line.mid(c + 2);
        }
        else
        {
            const int last = line.lastIndexOf(quote);
            // last is 0 when the opening quote is the only one; all text after it is then the
            // token.
            token = last > 0 ? line.mid(1, last - 1) : line.mid(1);
            line.clear();
        }
        token.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        return token;
    }

    const int sep = line.indexOf(separator);
    if (sep < 0)
    {
        CString token = line;
        line.clear();
        return token;
    }
    CString token = line.left(sep);
    line = line.mid(sep + 1);
    return token;
}
