#!/usr/bin/env python3
"""Grows a UBL invoice to N identical lines with consecutive line IDs and writes it; the
document totals and the one VAT breakdown follow the lines, so a valid invoice with a single
VAT category stays valid.

    grow_invoice.py SOURCE N TARGET     (the last invoice line of SOURCE is repeated)
"""
import re
import sys
from decimal import ROUND_HALF_UP, Decimal

CENT = Decimal("0.01")


def grow(text, n):
    lines = re.findall(r"[ \t]*<cac:InvoiceLine>.*?</cac:InvoiceLine>\n", text, re.S)
    if not lines:
        raise ValueError("no cac:InvoiceLine")
    line = lines[-1]
    amount = Decimal(re.search(r"<cbc:LineExtensionAmount currencyID=\"\w+\">([0-9.]+)<", line).group(1))
    rate = Decimal(re.search(r"<cbc:Percent>([0-9.]+)<", line).group(1))
    net = (amount * n).quantize(CENT)
    tax = (net * rate / 100).quantize(CENT, ROUND_HALF_UP)
    body = "".join(re.sub(r"<cbc:ID>[^<]*</cbc:ID>", "<cbc:ID>%d</cbc:ID>" % (i + 1), line, count=1)
                   for i in range(n))
    head = text[:text.index(lines[0])]
    tail = text[text.index(lines[-1]) + len(lines[-1]):]
    for tag, value in (("TaxAmount", tax), ("TaxableAmount", net), ("LineExtensionAmount", net),
                       ("TaxExclusiveAmount", net), ("TaxInclusiveAmount", net + tax),
                       ("PayableAmount", net + tax)):
        head = re.sub(r"(<cbc:%s currencyID=\"\w+\">)[0-9.]+(<)" % tag, r"\g<1>%s\g<2>" % value, head)
    return head + body + tail


if __name__ == "__main__":
    source, count, target = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    with open(source, encoding="utf-8") as f:
        grown = grow(f.read(), count)
    with open(target, "w", encoding="utf-8") as f:
        f.write(grown)
