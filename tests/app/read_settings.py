#!/usr/bin/python3
"""Prints every VALUE of a settings file as one line "name=val", in file
order, read with Python's ElementTree; exits 2 when the root is not
PROPERTIES."""

import sys
import xml.etree.ElementTree as ET

root = ET.parse(sys.argv[1]).getroot()
if root.tag != "PROPERTIES":
    sys.exit(2)
for value in root.findall("VALUE"):
    print(f"{value.get('name')}={value.get('val')}", flush=True)
print("end", flush=True)
