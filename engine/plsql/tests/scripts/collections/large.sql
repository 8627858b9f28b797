SET SERVEROUTPUT ON
-- An associative array larger than one storage block: filling, copying (the
-- copy is independent), walking both ways and deleting across block edges.
DECLARE
  TYPE int_map IS TABLE OF PLS_INTEGER INDEX BY PLS_INTEGER;
  a int_map;
  b int_map;
  k PLS_INTEGER;
  s NUMBER := 0;
  c PLS_INTEGER := 0;
BEGIN
  FOR i IN 1 .. 10000 LOOP
    a(i) := i;
  END LOOP;
  b := a;
  b(4097) := -1;
  b(20000) := 7;
  a.DELETE(4096, 4098);
  DBMS_OUTPUT.PUT_LINE(a.COUNT || ' ' || b.COUNT || ' ' || b(4097) || ' ' || b(4096)); -- expect: 9997 10001 -1 4096
  DBMS_OUTPUT.PUT_LINE(a.NEXT(4095) || ' ' || a.PRIOR(4099) || ' ' || b.NEXT(10000) || ' ' || b.LAST); -- expect: 4099 4095 20000 20000
  k := a.FIRST;
  WHILE k IS NOT NULL LOOP
    s := s + a(k);
    c := c + 1;
    k := a.NEXT(k);
  END LOOP;
  DBMS_OUTPUT.PUT_LINE(c || ' ' || s); -- expect: 9997 49992709
  s := 0;
  k := b.LAST;
  WHILE k IS NOT NULL LOOP
    s := s + b(k);
    k := b.PRIOR(k);
  END LOOP;
  DBMS_OUTPUT.PUT_LINE(s); -- expect: 50000909
END;
/
