0LP    02
